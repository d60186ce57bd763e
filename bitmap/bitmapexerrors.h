// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stdexcept>

namespace zimo {

// Every toolkit failure carries the same message; the class names the cause.
class EtbitmapexError : public std::runtime_error {
public:
    EtbitmapexError() : std::runtime_error("encounted error.") {}
};

class EtbitmapexInvalidDIBPara : public EtbitmapexError {};
class EOutOfResources : public EtbitmapexError {};
class EtbitmapexBadDIBType : public EtbitmapexError {};
class EtbitmapexPixelPositionRange : public EtbitmapexError {};
class EtbitmapexInvalidDIB : public EtbitmapexError {};
class EtbitmapexInvalidDIBFile : public EtbitmapexError {};
class EtbitmapexInvalidPalette : public EtbitmapexError {};
class EtbitmapexCompressionFailed : public EtbitmapexError {};

} // namespace zimo
