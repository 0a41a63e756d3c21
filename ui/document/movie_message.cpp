#include "ui/document/movie_message.h"

namespace ui {

QV_IMPLEMENT_PERSISTENT(CMessage, platform::Persistent, 1);
QV_IMPLEMENT_PERSISTENT(CEventMsg, CMessage, 1);
QV_IMPLEMENT_PERSISTENT(CAnnotationMsg, CMessage, 1);

void CEventMsg::store(platform::ArchiveWriter& out) const
{
    for (const std::uint32_t word : {message, param_l, param_h, time, window})
        out.write_u32(word);
}

void CEventMsg::load(platform::ArchiveReader& in)
{
    for (std::uint32_t* word : {&message, &param_l, &param_h, &time, &window})
        *word = in.read_u32();
}

void CAnnotationMsg::store(platform::ArchiveWriter& out) const
{
    out.write_u16(show);
    out.write_u32(static_cast<std::uint32_t>(y) << 16 | (static_cast<std::uint32_t>(x) & 0xFFFF));
    out.write_string(text);
}

void CAnnotationMsg::load(platform::ArchiveReader& in)
{
    show = in.read_u16();
    const std::uint32_t position = in.read_u32();
    x = static_cast<std::int16_t>(position & 0xFFFF);
    y = static_cast<std::int16_t>(position >> 16);
    text = in.read_string();
}

}  // namespace ui
