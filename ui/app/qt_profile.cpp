#include "ui/app/qt_profile.h"

#include <QSettings>

namespace ui {

namespace {

QString settings_key(std::string_view section, std::string_view key)
{
    return QString::fromUtf8(section.data(), static_cast<qsizetype>(section.size())) + QLatin1Char('/') +
           QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
}

}  // namespace

QtProfile::QtProfile()
    : settings_(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quorvel"),
                                            QStringLiteral("Quorvel")))
{
}

QtProfile::~QtProfile() = default;

int QtProfile::read_int(std::string_view section, std::string_view key, int fallback) const
{
    bool ok = false;
    const int value = settings_->value(settings_key(section, key)).toInt(&ok);
    return ok ? value : fallback;
}

void QtProfile::write_int(std::string_view section, std::string_view key, int value)
{
    settings_->setValue(settings_key(section, key), value);
    settings_->sync();
}

std::string QtProfile::read_text(std::string_view section, std::string_view key) const
{
    return settings_->value(settings_key(section, key)).toString().toStdString();
}

void QtProfile::write_text(std::string_view section, std::string_view key, std::string_view value)
{
    settings_->setValue(settings_key(section, key),
                        QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())));
    settings_->sync();
}

}  // namespace ui
