#include "platform/files.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zimo {

namespace {

std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string Failure(const std::string& what, const std::string& path, int error) {
    return what + " " + path + ": " + std::strerror(error);
}

bool WriteAll(int fd, const std::string& data) {
    const char* p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        const ssize_t n = write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

mode_t ModeFor(const std::string& path, FileAccess access) {
    if (access == FileAccess::OwnerOnly) {
        return 0600;
    }
    struct stat st {};
    if (stat(path.c_str(), &st) == 0) {
        return st.st_mode & 07777;
    }
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

} // namespace

WriteError WriteFileAtomically(const std::string& path, const std::string& data,
                               FileAccess access) {
    const std::string folder = FolderOf(path);
    std::string temp =
        folder + "/." + path.substr(path.find_last_of('/') + 1) + kUnfinishedWriteMark + "XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) {
        return Failure("cannot create a file beside", path, errno);
    }
    int error = 0;
    std::string what;
    if (fchmod(fd, ModeFor(path, access)) != 0) {
        error = errno;
        what = "cannot set the rights of";
    } else if (!WriteAll(fd, data)) {
        error = errno;
        what = "cannot write";
    } else if (fsync(fd) != 0) {
        error = errno;
        what = "cannot flush";
    }
    if (close(fd) != 0 && error == 0) {
        error = errno;
        what = "cannot close";
    }
    if (error == 0 && rename(temp.c_str(), path.c_str()) != 0) {
        error = errno;
        what = "cannot replace";
    }
    if (error != 0) {
        unlink(temp.c_str());
        return Failure(what, path, error);
    }
    // The rename itself must reach the disk too.
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return {};
}

FileContent ReadFile(const std::string& path) {
    FileContent content;
    const auto unreadable = [&](const std::string& why) {
        content.outcome = FileContent::Outcome::Unreadable;
        content.text.clear();
        content.error = "cannot read " + path + ": " + why;
        return content;
    };
    // Not blocking: a FIFO put where a file should be must not hold the program up.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return errno == ENOENT ? content : unreadable(std::strerror(errno));
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return unreadable("not a regular file");
    }
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            const int error = errno;
            close(fd);
            return unreadable(std::strerror(error));
        }
        if (n == 0) {
            break;
        }
        if (content.text.size() + static_cast<std::size_t>(n) > kMaxReadBytes) {
            close(fd);
            return unreadable("larger than any file of ours can be");
        }
        content.text.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
    content.outcome = FileContent::Outcome::Read;
    return content;
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
    FileContent content = ReadFile(path);
    if (content.outcome != FileContent::Outcome::Read) {
        return std::nullopt;
    }
    return std::move(content.text);
}

namespace {

std::string InFolder(const std::string& folder, const std::string& name) {
    return !folder.empty() && folder.back() == '/' ? folder + name : folder + "/" + name;
}

} // namespace

int RemoveUnfinishedWrites(const std::string& folder) {
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) {
        return 0;
    }
    int removed = 0;
    const std::string mark = kUnfinishedWriteMark;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        const auto at = name.rfind(mark);
        // Our own pattern only: ".NAME" + the mark + six characters, a file of ours.
        if (name.size() < 2 || name[0] != '.' || at == std::string::npos || at < 2 ||
            name.size() != at + mark.size() + 6) {
            continue;
        }
        const std::string path = InFolder(folder, name);
        struct stat st {};
        if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() &&
            unlink(path.c_str()) == 0) {
            ++removed;
        }
    }
    closedir(dir);
    return removed;
}

std::vector<std::string> UntrustedPlaces(const std::string& folder) {
    std::vector<std::string> found;
    const auto check = [&](const std::string& path, const struct stat& st) {
        if (st.st_uid != geteuid()) {
            found.push_back(path + " belongs to user " + std::to_string(st.st_uid));
        } else if ((st.st_mode & 022) != 0) {
            found.push_back(path + " may be written by other users");
        }
    };
    struct stat st {};
    if (stat(folder.c_str(), &st) != 0) {
        return found;
    }
    check(folder, st);
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) {
        return found;
    }
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        const std::string path = InFolder(folder, name);
        if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            check(path, st);
        }
    }
    closedir(dir);
    return found;
}

bool IsFolder(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool MakeFolders(const std::string& path, mode_t mode) {
    std::string folder = path;
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    if (folder.empty() || IsFolder(folder)) {
        return IsFolder(folder.empty() ? "." : folder);
    }
    const std::string parent = FolderOf(folder);
    if (parent != folder) {
        MakeFolders(parent, mode);
    }
    return mkdir(folder.c_str(), mode) == 0 || IsFolder(folder);
}

} // namespace zimo
