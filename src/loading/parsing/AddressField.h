#pragma once

#include "model/IPAddress.h"

#include <cstddef>
#include <string_view>

namespace qfo {

// A line's address field, read as StrToIP reads it. `readable` is how many bytes from the field's first
// may be read (the rest of the line): with sixteen, a plain dotted quad (four numbers of one to three
// digits) is read in place in a few instructions, where StrToIP's loop takes more than ten a character;
// anything else goes to StrToIP.
bool ReadAddressField(std::string_view field, std::size_t readable, TIPAddress& address);

} // namespace qfo
