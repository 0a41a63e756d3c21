#include "chemistry/mixture/hosts.h"


#include "platform/messages.h"

namespace chemistry {

QV_IMPLEMENT_ABSTRACT(ContentsHost, platform::Persistent);
QV_IMPLEMENT_ABSTRACT(LumpHost, platform::Persistent);

namespace {

class NullDocumentHost final : public DocumentHost {
public:
    void show_complexity_warning(std::string_view message) override { warning("%s", message); }
};

NullDocumentHost null_document_host;
DocumentHost* installed_host = nullptr;

}  // namespace

DocumentHost& document_host()
{
    return installed_host ? *installed_host : null_document_host;
}

DocumentHost* set_document_host(DocumentHost* host)
{
    DocumentHost* previous = installed_host;
    installed_host = host;
    return previous;
}

}  // namespace chemistry
