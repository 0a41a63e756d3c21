#include "ui/app/about_box.h"

#include <QDialogButtonBox>
#include <QFont>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

#include "platform/messages.h"
#include "platform/resources.h"

namespace ui {

namespace {

QPixmap about_picture()
{
    const auto bytes = platform::find_resource("KMFDIB", "about_bmp.bmp");
    if (!bytes)
        fatal_error("Missing bitmap resource %s", "about_bmp.bmp");
    QImage image;
    image.loadFromData(reinterpret_cast<const uchar*>(bytes->data()), static_cast<int>(bytes->size()), "BMP");
    return QPixmap::fromImage(image);
}

}  // namespace

const char* const about_warning_text =
    "WARNING\nWith this software you can simulate experiments which are dangerous and potentially harmful if "
    "repeated in real life.  DO NOT attempt to perform experiments in real life without a qualified supervisor, "
    "suitable equipment and safety precautions.\n\nThis chemistry simulator does not contain safety or "
    "environmental information.";
const char* const about_version_text = "Version 1.22";

AboutBox::AboutBox(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("About Quorvel"));
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QHBoxLayout;
    auto* picture = new QLabel(this);
    picture->setPixmap(about_picture());
    heading->addWidget(picture);
    auto* name = new QLabel(QStringLiteral("Quorvel"), this);
    QFont big = name->font();
    big.setPointSize(big.pointSize() * 2);
    big.setBold(true);
    name->setFont(big);
    heading->addWidget(name, 1);
    layout->addLayout(heading);
    layout->addWidget(new QLabel(QString::fromUtf8(about_version_text), this));
    auto* warning = new QLabel(QString::fromUtf8(about_warning_text), this);
    warning->setWordWrap(true);
    layout->addWidget(warning);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

}  // namespace ui
