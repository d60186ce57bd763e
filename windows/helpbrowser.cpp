// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/helpbrowser.h"

#include <QByteArray>
#include <QUrl>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>

#include "platform/files.h"

namespace zimo {

namespace {

// The path with every link resolved; empty when it is not there.
std::string Resolved(const std::string& path) {
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : std::string();
}

QString Said(const char* why, const QString& what) {
    return QString::fromUtf8(why) + what;
}

} // namespace

thelpbrowser::thelpbrowser(QWidget* parent) : QTextBrowser(parent) {}

void thelpbrowser::setdocument(const std::string& path) {
    const std::string document = Resolved(path);
    // For /usr/doc/help.html this is /usr/doc/. When the document could not be resolved, npos + 1
    // wraps to 0 and the folder is empty, which makes Refusal turn every local file away.
    folder_ = document.substr(0, document.find_last_of('/') + 1);
}

QString thelpbrowser::Refusal(const QUrl& url) const {
    if (!url.isLocalFile()) {
        return Said("このリンクは開けません: ", url.toDisplayString());
    }
    const QString shown = url.toLocalFile();
    const std::string path = Resolved(shown.toStdString());
    if (path.empty()) {
        return Said("ファイルが見つかりません: ", shown);
    }
    // Both sides have their links and dots resolved, so a prefix test is enough. The slash that
    // ends folder_ matters: /a/help/ does not match /a/helper/x.html.
    if (folder_.empty() || path.compare(0, folder_.size(), folder_) != 0) {
        return Said("ヘルプのフォルダの外にあるため開きません: ", shown);
    }
    struct stat st {};
    // Asked before anything is opened, because opening a FIFO would wait for a writer.
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return Said("普通のファイルではないため開きません: ", shown);
    }
    if (static_cast<std::size_t>(st.st_size) > kMaxHelpFileBytes) {
        return Said("ヘルプのファイルとしては大きすぎるため開きません: ", shown);
    }
    return {};
}

QVariant thelpbrowser::loadResource(int /*type*/, const QUrl& name) {
    // A relative name, as a picture may have, is taken from the page on show; an absolute one
    // stays as it is.
    const QUrl url = source().resolved(name);
    QString why = Refusal(url);
    if (why.isEmpty()) {
        const std::string path = Resolved(url.toLocalFile().toStdString());
        const FileContent content = ReadFile(path);
        // The size is tested again on the bytes read, since the file can grow after Refusal looked
        // at it.
        if (content.outcome == FileContent::Outcome::Read &&
            content.text.size() <= kMaxHelpFileBytes) {
            return QByteArray::fromStdString(content.text);
        }
        why = Said("読み込めません: ", url.toLocalFile());
    }
    if (onrefused) {
        onrefused(why);
    }
    // Not an empty variant: the document would then read the file itself.
    return QByteArray();
}

} // namespace zimo
