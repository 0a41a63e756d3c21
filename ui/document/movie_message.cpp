#include "ui/document/movie_message.h"

namespace ui {

QV_IMPLEMENT_ABSTRACT(CMessage, platform::Persistent);

}  // namespace ui
