#pragma once
// Who and where the process runs: logon user, computer name, local IPv4
// addresses.

#include <QString>
#include <QStringList>
#include <cstdint>

namespace rtl {

// Name of the logged-on user (from the account database, else env USER).
QString LogonUserName();

// The platform's call: copies the name and a terminating zero into buffer.
// *size gives the buffer's capacity in characters on entry; on success it is
// set to the characters written including the zero. When the buffer is too
// small it answers false and sets *size to the capacity needed.
bool GetUserNameW(char16_t* buffer, uint32_t* size);

// Host name of this computer (without domain), upper case as the platform shows it.
QString ComputerName();
bool GetComputerNameW(char16_t* buffer, uint32_t* size);

// The local host name looked up through the resolver, IPv4 addresses only,
// dotted form, in the resolver's order, without duplicates. Empty when the
// lookup fails.
QStringList LocalIPv4Addresses();

} // namespace rtl
