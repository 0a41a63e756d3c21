#pragma once
// One recorded input message of a movie, as the movie's message list holds
// it. The recorder and the player give it its fields; a document's list is
// read and written through this class so that nothing else can stand in it.

#include "platform/archive.h"

namespace ui {

class CMessage : public platform::Persistent {
    QV_DECLARE_PERSISTENT()
};

}  // namespace ui
