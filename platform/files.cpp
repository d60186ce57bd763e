// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zimo {

namespace {

// Reads, replaces and appends to files, clears up after interrupted writes, and makes and examines
// folders. A replacement is written in full to a temporary file in the target's folder, flushed,
// and then renamed over the target, so a reader finds either the old content or the new. Appending
// works on the file in place and tries to cut it back to its former size when a write fails. Both
// ways of reading open the file through OpenForReading, which accepts only regular files.
std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    // "/a/b" gives "/a", while "/a" gives "/" and not an empty string.
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string Failure(const std::string& what, const std::string& path, int error) {
    return what + " " + path + ": " + std::strerror(error);
}

bool WriteAll(int fd, const std::string& data) {
    const char* p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        // write may take only part of the data, so the loop goes on from where it stopped. After a
        // false result errno still holds the reason, and callers must read it first.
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

// A rewrite keeps the rights the user may have chosen; a new file is the owner's alone.
mode_t ModeFor(const std::string& path, FileAccess access) {
    struct stat st {};
    if (access == FileAccess::Shared && stat(path.c_str(), &st) == 0) {
        // The mask drops the file type and keeps the permission bits: 0100644 becomes 0644.
        return st.st_mode & 07777;
    }
    return 0600;
}

// As many levels as the system itself follows.
constexpr int kMaxLinkLevels = 40;

// Where a symbolic link at path leads in the end, through every level (a relative link
// counts from its own folder), or path itself when it is no link; a link that leads
// nowhere yet gives the path it names. Nothing when the links go round in a circle.
std::optional<std::string> ResolveLinks(std::string path) {
    for (int level = 0; level < kMaxLinkLevels; ++level) {
        struct stat st {};
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            return path;
        }
        std::string target(PATH_MAX, '\0');
        const ssize_t n = readlink(path.c_str(), target.data(), target.size());
        // readlink cuts a long target without saying so; a result that fills the buffer therefore
        // counts as too long.
        if (n <= 0 || static_cast<std::size_t>(n) >= target.size()) {
            return path; // gone meanwhile, or too long: what the system would make of it
        }
        target.resize(static_cast<std::size_t>(n));
        // A link /a/x to ../b/f becomes /a/../b/f, which the next round examines in turn.
        path = target.front() == '/' ? target : FolderOf(path) + "/" + target;
    }
    return std::nullopt;
}

// Syncing a folder writes out its entries, which a file's own fsync need not do. Failure is passed
// over, as the file's data has already been flushed.
void FlushFolder(const std::string& folder) {
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
}

} // namespace

WriteError WriteFileAtomically(const std::string& linkpath, const std::string& data,
                               FileAccess access) {
    // Links are followed first because rename would replace the link itself and leave its target
    // unchanged.
    const std::optional<std::string> resolved = ResolveLinks(linkpath);
    if (!resolved) {
        return Failure("cannot follow the links of", linkpath, ELOOP);
    }
    const std::string& path = *resolved;
    const std::string folder = FolderOf(path);
    // The temporary file sits beside the target, since rename cannot cross file systems.
    // RemoveUnfinishedWrites recognises this shape of name, so the two must change together.
    std::string temp =
        folder + "/." + path.substr(path.find_last_of('/') + 1) + kUnfinishedWriteMark + "XXXXXX";
    // mkstemp writes the chosen letters over the X's in temp, which from here on holds the real
    // name.
    const int fd = mkstemp(temp.data());
    if (fd < 0) {
        return Failure("cannot create a file beside", path, errno);
    }
    int error = 0;
    std::string what;
    // The order matters: rights and data are complete and flushed before the rename, so a crash
    // cannot leave the target's name on a half-written file.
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
    // Closed after a failure too, but the first error is the one reported.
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
    FlushFolder(folder);
    return {};
}

WriteError AppendToFile(const std::string& path, const std::string& bytes, AppendAt at) {
    // Not blocking: a FIFO put where the file should be must not hold the program up.
    const int fd = open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0) {
        return Failure("cannot open", path, errno);
    }
    // errno goes in as an argument, so it is read before close can change it.
    const auto fail = [&](const char* what, int error) {
        close(fd);
        return WriteError(Failure(what, path, error));
    };
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        return fail("cannot look at", errno);
    }
    if (!S_ISREG(st.st_mode)) {
        close(fd);
        return "cannot append to " + path + ": not a regular file";
    }
    const off_t size = st.st_size;
    std::string text;
    // A file ending in "abc" gets a line break first; an empty one, or one ending in a newline,
    // does not.
    if (size > 0 && at == AppendAt::OwnLine) {
        char last = 0;
        if (pread(fd, &last, 1, size - 1) != 1) {
            return fail("cannot read the end of", errno);
        }
        if (last != '\n') {
            text = "\r\n";
        }
    }
    // The line break and the bytes travel together, so one cut back to size undoes both.
    text += bytes;
    if (!WriteAll(fd, text)) {
        // Saved before ftruncate and fsync, which may set errno themselves.
        const int error = errno;
        if (ftruncate(fd, size) == 0) {
            fsync(fd);
        }
        return fail("cannot write", error);
    }
    if (fsync(fd) != 0) {
        return fail("cannot flush", errno);
    }
    if (close(fd) != 0) {
        return Failure("cannot close", path, errno);
    }
    if (size == 0) {
        FlushFolder(FolderOf(ResolveLinks(path).value_or(path))); // a new file's name too
    }
    return {};
}

namespace {

FileContent& Unreadable(FileContent& content, const std::string& path, const std::string& why) {
    content.outcome = FileContent::Outcome::Unreadable;
    // Drops whatever was read before the failure, so an unreadable file does not come with part of
    // its text.
    content.text.clear();
    content.error = "cannot read " + path + ": " + why;
    return content;
}

// A regular file opened for reading, and its size; -1 when there is none, with content
// saying whether it is missing or what is there instead.
int OpenForReading(const std::string& path, FileContent& content, std::size_t& size) {
    // Not blocking: a FIFO put where a file should be must not hold the program up.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // A file that is not there leaves content as the caller made it, which is how missing
        // differs from unreadable.
        if (errno != ENOENT) {
            Unreadable(content, path, std::strerror(errno));
        }
        return -1;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        Unreadable(content, path, "not a regular file");
        return -1;
    }
    size = static_cast<std::size_t>(st.st_size);
    return fd;
}

} // namespace

FileContent ReadFile(const std::string& path) {
    FileContent content;
    const auto unreadable = [&](const std::string& why) { return Unreadable(content, path, why); };
    std::size_t size = 0;
    const int fd = OpenForReading(path, content, size);
    if (fd < 0) {
        return content;
    }
    char buffer[65536];
    // Reads until the end and does not rely on the size found at opening, as the file may grow
    // meanwhile.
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
        // Tested before appending, so the text does not pass the limit even for a moment.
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
    // The move is needed: a member of a local variable is not moved by a plain return.
    return std::move(content.text);
}

FileContent ReadFileTail(const std::string& path, std::size_t count) {
    FileContent content;
    std::size_t size = 0;
    const int fd = OpenForReading(path, content, size);
    if (fd < 0) {
        return content;
    }
    // With a count of 100 and a size of 250, reading starts at offset 150; a count of 400 gives
    // the whole file from 0.
    const std::size_t length = std::min(count, size);
    content.text.resize(length);
    std::size_t got = 0;
    while (got < length) {
        const ssize_t n = pread(fd, content.text.data() + got, length - got,
                                static_cast<off_t>(size - length + got));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            // End of file before length is reached means that the file has shrunk since it was
            // opened. That sets no errno, so EIO stands in.
            const int error = n < 0 ? errno : EIO;
            close(fd);
            return Unreadable(content, path, std::strerror(error));
        }
        got += static_cast<std::size_t>(n);
    }
    close(fd);
    content.outcome = FileContent::Outcome::Read;
    return content;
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
        // Searched from the end, since the file's own name may contain the mark too. A position
        // below 2 would leave no name after the dot.
        const auto at = name.rfind(mark);
        // Our own pattern only: ".NAME" + the mark + six characters, a file of ours.
        if (name.size() < 2 || name[0] != '.' || at == std::string::npos || at < 2 ||
            name.size() != at + mark.size() + 6) {
            continue;
        }
        const std::string path = InFolder(folder, name);
        struct stat st {};
        // lstat keeps a link from passing for a regular file, and only a successful unlink is
        // counted.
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
    // The folder itself may be reached through a link, but its entries are looked at with lstat:
    // links and subfolders in it are passed over.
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
    // Trailing slashes go, so that FolderOf finds the real parent; a lone "/" stays.
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    if (folder.empty() || IsFolder(folder)) {
        return IsFolder(folder.empty() ? "." : folder);
    }
    const std::string parent = FolderOf(folder);
    // "/" and "." are their own parents, which ends the recursion. The result for the parent is
    // not needed, since mkdir fails without it.
    if (parent != folder) {
        MakeFolders(parent, mode);
    }
    // Someone else may make the folder between the test and mkdir; finding it there counts as
    // success.
    return mkdir(folder.c_str(), mode) == 0 || IsFolder(folder);
}

} // namespace zimo
