#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace velmora::app {

// Texts of a conversion as the window shows them. Paths are UTF-8, but status
// texts can carry lines of the input file, whose bytes are single-byte code page
// characters: such a text is shown byte for byte as Latin-1 instead of with
// replacement marks.
QString ToDisplayText(std::string_view bytes);

// A path the user chose or dropped, as the file system names it.
std::string ToFileSystemPath(const QString& path);

}  // namespace velmora::app
