#include "platform/SettingsFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <map>
#include <string>

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QThread>

#include "engine/SafeFile.h"
#include "platform/IniLineValue.h"

namespace {

QString kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return QStringLiteral("a folder");
    if (S_ISFIFO(mode)) return QStringLiteral("a FIFO");
    if (S_ISCHR(mode) || S_ISBLK(mode)) return QStringLiteral("a device");
    if (S_ISSOCK(mode)) return QStringLiteral("a socket");
    return QStringLiteral("something other than a regular file");
}

QString leftAlone(const QString& path, const QString& what) {
    return "The settings file " + path + " is " + what +
           ": it is neither read nor written while it is, and this instance keeps its settings "
           "for itself meanwhile";
}

// How long a write waits for another instance's write to end before it goes
// on without the lock (the rename keeps the file whole either way).
constexpr int kLockMilliseconds = 3000;

// A value as its loader held it.
struct TLoaded {
    QString text;
    bool stored = false;  // the file held the key when it was loaded
};

struct TSession {
    QString file;    // the user's settings file
    QString copy;    // the session's copy, which QSettings reads and writes
    QString folder;  // the session's private folder
    std::map<QString, TLoaded> loaded;
    // The last notice of a failed read and of a failed write: each is named
    // once, until reading or writing works again.
    QString readNotice;
    QString writeNotice;
    int scratchFiles = 0;
    qint64 copyStamp = 0;  // the last time stamp given to the copy, in ms
};
std::optional<TSession> session;

std::function<void(const QString&)> notice = [](const QString& text) {
    std::fprintf(stderr, "wickam: %s\n", text.toLocal8Bit().constData());
};

void noteOnce(QString& last, const QString& text) {
    if (last == text) return;
    last = text;
    NoteSettings(text);
}

// The text QSettings stores for `value`, as far as it matters to tell a
// change: a number and its digits, a byte array and its text are the same.
QString textOf(const QVariant& value) {
    if (value.typeId() == QMetaType::QByteArray) return QString::fromUtf8(value.toByteArray());
    if (value.typeId() == QMetaType::QStringList) return value.toStringList().join(',');
    return value.toString();
}

QByteArray nameOf(const QString& path) {
    return QFile::encodeName(path);
}

// The user's file now; nothing when it must be left alone (noted).
std::optional<QByteArray> readUserFile() {
    if (const std::optional<QString> problem = SettingsFileProblem(session->file)) {
        noteOnce(session->readNotice, *problem);
        return std::nullopt;
    }
    QByteArray text;
    try {
        text = QByteArray::fromStdString(ReadWholeFile(nameOf(session->file).toStdString()));
    } catch (const std::exception& error) {
        struct stat entry {};
        if (::lstat(nameOf(session->file).constData(), &entry) != 0 && errno == ENOENT)
            return QByteArray();  // none yet
        noteOnce(session->readNotice, "The settings file " + session->file +
                                          " could not be read (" + error.what() +
                                          "): this instance keeps its settings for itself "
                                          "meanwhile");
        return std::nullopt;
    }
    session->readNotice.clear();
    return text;
}

// Makes `text` the copy's content. QSettings sees a file again only when its
// size or time stamp changed, so each new content gets a later stamp.
void writeCopy(const QByteArray& text) {
    QFile old(session->copy);
    if (old.open(QIODevice::ReadOnly) && old.readAll() == text) return;
    QSaveFile copy(session->copy);
    if (!copy.open(QIODevice::WriteOnly) || copy.write(text) != text.size() || !copy.commit())
        return;  // the session reads what it had
    const qint64 stamp = std::max(QDateTime::currentMSecsSinceEpoch() + 1, session->copyStamp + 1);
    session->copyStamp = stamp;
    const timespec stamped{static_cast<time_t>(stamp / 1000),
                           static_cast<long>(stamp % 1000) * 1000000};
    const timespec times[2] = {stamped, stamped};
    ::utimensat(AT_FDCWD, nameOf(session->copy).constData(), times, 0);
}

// An exclusive lock of the settings file's writers, held while it lives;
// after a bounded wait it is given up, and the write goes on without it.
class TWriteLock {
  public:
    explicit TWriteLock(const QString& target) {
        const QFileInfo info(target);
        const QString path = info.absolutePath() + "/." + info.fileName() + ".lock";
        fd_ = ::open(nameOf(path).constData(),
                     O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
        struct stat kind {};
        if (fd_ >= 0 && ::fstat(fd_, &kind) == 0 && S_ISREG(kind.st_mode)) {
            const QDeadlineTimer deadline(kLockMilliseconds);
            while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
                if (deadline.hasExpired()) break;
                QThread::msleep(10);
            }
            return;
        }
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    ~TWriteLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    TWriteLock(const TWriteLock&) = delete;
    TWriteLock& operator=(const TWriteLock&) = delete;

  private:
    int fd_ = -1;
};

// Makes `text` the content of the regular file `target` (or a new one) by a
// rename, once it is written whole and on disk; why not, when it failed (the
// target is then as it was).
std::optional<QString> replaceWhole(const QString& target, const QByteArray& text) {
    const std::string path = nameOf(target).toStdString();
    const std::string temporary = TemporaryNameFor(path);
    const int fd =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return QString::fromLocal8Bit(std::strerror(errno));
    struct stat old {};
    if (::stat(path.c_str(), &old) == 0) ::fchmod(fd, old.st_mode & 07777);
    const auto fail = [&](int error) {
        ::close(fd);
        ::unlink(temporary.c_str());
        return QString::fromLocal8Bit(std::strerror(error));
    };
    for (qsizetype written = 0; written < text.size();) {
        const ssize_t count = ::write(fd, text.constData() + written, text.size() - written);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return fail(count < 0 ? errno : ENOSPC);
        written += count;
    }
    if (::fsync(fd) != 0) return fail(errno);
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return QString::fromLocal8Bit(std::strerror(error));
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return QString::fromLocal8Bit(std::strerror(error));
    }
    const int folder = ::open(nameOf(QFileInfo(target).absolutePath()).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return std::nullopt;
}

// The edits that put `changes` into a settings text, each value's line as
// QSettings writes it (taken from a scratch file of the session's that holds
// only them); nothing when QSettings could not write them.
std::optional<std::vector<TIniEdit>> editsFor(const std::vector<TSettingChange>& changes,
                                              const std::vector<bool>& onlyWhenMissing) {
    const QString scratch =
        session->folder + "/changes-" + QString::number(++session->scratchFiles) + ".ini";
    {
        QSettings settings(scratch, QSettings::IniFormat);
        for (const TSettingChange& change : changes)
            if (change.value) settings.setValue(change.key, *change.value);
        settings.sync();
        if (settings.status() != QSettings::NoError) {
            QFile::remove(scratch);
            return std::nullopt;
        }
    }
    std::map<QString, TIniEdit> written;
    QFile file(scratch);
    if (file.open(QIODevice::ReadOnly)) {
        QString section;
        QString header;
        for (const QByteArray& line : file.readAll().split('\n')) {
            const QByteArray bare = line.endsWith('\r') ? line.chopped(1) : line;
            const TIniLine read = ReadIniLine(bare, section);
            if (read.header) {
                section = read.key;
                header = QString::fromUtf8(bare.trimmed().mid(1).chopped(1));
            } else if (read.equals >= 0) {
                written[read.key] = TIniEdit{read.key, header, bare};
            }
        }
    }
    QFile::remove(scratch);
    std::vector<TIniEdit> edits;
    for (std::size_t i = 0; i < changes.size(); ++i) {
        TIniEdit edit{changes[i].key, {}, {}, onlyWhenMissing[i]};
        if (changes[i].value) {
            const auto found = written.find(changes[i].key);
            if (found == written.end()) return std::nullopt;
            edit = found->second;
            edit.onlyWhenMissing = onlyWhenMissing[i];
        }
        edits.push_back(edit);
    }
    return edits;
}

}  // namespace

QString UserSettingsFile() {
    // Where QSettings keeps the user's settings of organisation "quorvan" and
    // application "wickam" on Linux.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           "/quorvan/wickam.conf";
}

std::optional<QString> SettingsFileProblem(const QString& path) {
    const QByteArray name = nameOf(path);
    struct stat entry {};
    if (::lstat(name.constData(), &entry) != 0) {
        if (errno == ENOENT) return std::nullopt;
        return leftAlone(path, QStringLiteral("out of reach (") + std::strerror(errno) + ")");
    }
    if (S_ISREG(entry.st_mode)) return std::nullopt;
    if (!S_ISLNK(entry.st_mode)) return leftAlone(path, kindOf(entry.st_mode));
    struct stat target {};
    if (::stat(name.constData(), &target) != 0)
        return leftAlone(path, QStringLiteral("a link to nothing"));
    if (S_ISREG(target.st_mode)) return std::nullopt;
    return leftAlone(path, "a link to " + kindOf(target.st_mode));
}

std::optional<QString> LinkedSettingsFile(const QString& path) {
    const QFileInfo link(path);
    if (!link.isSymLink()) return std::nullopt;
    const QFileInfo target(link.canonicalFilePath());
    if (target.filePath().isEmpty() || !target.isFile()) return std::nullopt;
    return target.filePath();
}

void SetSettingsNotice(std::function<void(const QString&)> receiver) {
    notice = std::move(receiver);
}

void NoteSettings(const QString& text) {
    notice(text);
}

void KeepSessionSettings(const QString& file, const QString& folder) {
    // On Linux the native format is the INI format; both are moved.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
    session.emplace();
    session->file = file;
    session->copy = folder + "/quorvan/wickam.conf";
    session->folder = folder;
    QDir().mkpath(folder + "/quorvan");
    // What a killed write left beside the file goes.
    const QString target = LinkedSettingsFile(file).value_or(file);
    RemoveStaleTemporaryFiles(nameOf(QFileInfo(target).absolutePath()).toStdString());
    PullUserSettings();
}

bool SessionSettingsKept() {
    return session.has_value();
}

void PullUserSettings() {
    if (!session) return;
    if (const std::optional<QByteArray> text = readUserFile()) writeCopy(*text);
}

void NoteLoadedSetting(const QString& key, const QVariant& value, bool stored) {
    if (session) session->loaded[key] = TLoaded{textOf(value), stored};
}

void PushUserSettings(const std::vector<TSettingChange>& changes) {
    if (!session) return;
    std::vector<TSettingChange> wanted;
    std::vector<bool> onlyWhenMissing;
    for (const TSettingChange& change : changes) {
        const auto loaded = session->loaded.find(change.key);
        const bool same = loaded != session->loaded.end() && change.value &&
                          textOf(*change.value) == loaded->second.text;
        if (same && loaded->second.stored) continue;
        wanted.push_back(change);
        onlyWhenMissing.push_back(same);
    }
    if (wanted.empty()) return;
    const QString target = LinkedSettingsFile(session->file).value_or(session->file);
    const std::optional<std::vector<TIniEdit>> edits = editsFor(wanted, onlyWhenMissing);
    if (!edits) {
        noteOnce(session->writeNotice, "The settings could not be written into " + target +
                                           " (the session's copy could not be written): the "
                                           "file keeps its earlier settings");
        return;
    }
    QDir().mkpath(QFileInfo(target).absolutePath());
    const TWriteLock lock(target);
    const std::optional<QByteArray> text = readUserFile();
    if (!text) return;
    const QByteArray edited = EditedIniText(*text, *edits);
    if (edited != *text) {
        if (const std::optional<QString> failure = replaceWhole(target, edited)) {
            noteOnce(session->writeNotice, "The settings could not be written into " + target +
                                               " (" + *failure +
                                               "): the file keeps its earlier settings");
            return;
        }
    }
    session->writeNotice.clear();
    for (const TSettingChange& change : wanted) {
        if (change.value)
            session->loaded[change.key] = TLoaded{textOf(*change.value), true};
        else
            session->loaded.erase(change.key);
    }
    writeCopy(edited);
}
