#include "platform/QSettingsStore.h"

#include <algorithm>

#include <QByteArray>
#include <QSettings>
#include <QVariant>

#include "platform/IniLineValue.h"
#include "platform/SettingsFile.h"

namespace {

QString groupPrefix(const QString& group) {
    return group.isEmpty() ? group : group + "/";
}

}  // namespace

TQSettingsStore::TQSettingsStore(const QString& group)
    : prefix_(groupPrefix(group)), userSettings_(true) {
    // What another instance wrote since reaches the session's copy first.
    PullUserSettings();
    settings_ = std::make_unique<QSettings>("quorvan", "wickam");
}

TQSettingsStore::TQSettingsStore(const QString& iniPath, const QString& group)
    : settings_(std::make_unique<QSettings>(iniPath, QSettings::IniFormat)),
      prefix_(groupPrefix(group)) {}

TQSettingsStore::~TQSettingsStore() {
    settings_.reset();  // writes what changed into the session's copy
    if (userSettings_) PushUserSettings(changes_);
}

QString TQSettingsStore::key(const std::string& name) const {
    return prefix_ + QString::fromStdString(name);
}

std::optional<std::int64_t> TQSettingsStore::ReadInteger(const std::string& name) const {
    const QVariant value = settings_->value(key(name));
    // A number read back from the file comes as text; one written by this process
    // and still cached comes as a number.
    switch (value.typeId()) {
        case QMetaType::QString: {
            bool ok = false;
            const qlonglong number = value.toString().toLongLong(&ok);
            if (ok) return number;
            return std::nullopt;
        }
        case QMetaType::Int:
        case QMetaType::LongLong:
            return value.toLongLong();
        default:
            return std::nullopt;
    }
}

std::optional<std::string> TQSettingsStore::ReadString(const std::string& name) const {
    const QVariant value = settings_->value(key(name));
    // Written by this program a text is stored in Qt's "@ByteArray(...)" form;
    // written by hand it is plain text, which is read as the same text. A
    // plain text holding a comma comes as a list, one holding a ";" cut
    // there: the user meant the line.
    switch (value.typeId()) {
        case QMetaType::QByteArray:
            return value.toByteArray().toStdString();
        case QMetaType::QString:
            return TextOfLine(name).value_or(value.toString()).toStdString();
        case QMetaType::QStringList: {
            // A list that no line of the user's file sets came from the
            // system's settings beside it; its commas are all that is left.
            const std::optional<QString> line = IniLineValue(settings_->fileName(), key(name));
            return (line ? HandWrittenText(*line) : value.toStringList().join(',')).toStdString();
        }
        default:
            return std::nullopt;
    }
}

std::optional<QString> TQSettingsStore::TextOfLine(const std::string& name) const {
    const std::optional<QString> line = IniLineValue(settings_->fileName(), key(name));
    if (!line || !CutAtSemicolon(*line)) return std::nullopt;
    return HandWrittenText(*line);
}

void TQSettingsStore::WriteInteger(const std::string& name, std::int64_t value) {
    change(name, QVariant::fromValue<qlonglong>(value));
}

void TQSettingsStore::WriteString(const std::string& name, const std::string& value) {
    change(name, QByteArray::fromStdString(value));
}

void TQSettingsStore::DeleteValue(const std::string& name) {
    change(name, std::nullopt);
}

void TQSettingsStore::change(const std::string& name, std::optional<QVariant> value) {
    const QString changed = key(name);
    if (value)
        settings_->setValue(changed, *value);
    else
        settings_->remove(changed);
    if (!userSettings_) return;
    const auto same = std::find_if(changes_.begin(), changes_.end(),
                                   [&](const TSettingChange& c) { return c.key == changed; });
    if (same != changes_.end()) changes_.erase(same);
    changes_.push_back({changed, std::move(value)});
}

void TQSettingsStore::KeptInstead(const std::string& name, const std::string& kept) const {
    const QString written = IniLineValue(settings_->fileName(), key(name))
                                .value_or(settings_->value(key(name)).toString());
    NoteSettings("The setting " + key(name) + "=" + written +
                 " cannot be read: " + QString::fromStdString(kept) + " is used in its place");
}

TLoadedSettings::TLoadedSettings(const QString& group)
    : settings_(std::make_unique<QSettings>("quorvan", "wickam")), prefix_(groupPrefix(group)) {}

TLoadedSettings::~TLoadedSettings() = default;

std::optional<std::int64_t> TLoadedSettings::ReadInteger(const std::string&) const {
    return std::nullopt;
}

std::optional<std::string> TLoadedSettings::ReadString(const std::string&) const {
    return std::nullopt;
}

void TLoadedSettings::WriteInteger(const std::string& name, std::int64_t value) {
    note(name, QVariant::fromValue<qlonglong>(value));
}

void TLoadedSettings::WriteString(const std::string& name, const std::string& value) {
    note(name, QByteArray::fromStdString(value));
}

void TLoadedSettings::note(const std::string& name, const QVariant& value) {
    const QString key = prefix_ + QString::fromStdString(name);
    NoteLoadedSetting(key, value, settings_->contains(key));
}
