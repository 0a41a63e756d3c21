#pragma once
// What a vessel tells the bodies it holds: a lump reaching in through its
// opening (an electrode rod) and a chunk lying in it implement this; a body
// that does not is held all the same and simply not told.

namespace apparatus {

class Vessel;

class HeldBody {
public:
    virtual ~HeldBody() = default;
    // A chunk lies in this vessel: it is the chunk's holder now.
    virtual void held_by(Vessel&) {}
    // The body has left the vessel's contents: a lump leaves the liquid, a
    // chunk touches no liquid any more.
    virtual void left_vessel() {}
};

}  // namespace apparatus
