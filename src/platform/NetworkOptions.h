#pragma once

#include <string>

namespace qfo {

// The proxy of the network settings; the password is clear text here and never shown or logged.
struct TProxySettings {
    bool UseProxy = false;
    std::string Server;
    int Port = 8080;
    std::string Username;
    std::string Password;
};

// What every network transfer of the program is set up with.
struct TNetworkOptions {
    TProxySettings Proxy;
    long ConnectTimeoutSeconds = 30;
    // A transfer slower than LowSpeedLimitBytes per second for LowSpeedTimeSeconds is broken off; the same
    // time bounds the wait for an FTP server's reply.
    long LowSpeedLimitBytes = 1;
    long LowSpeedTimeSeconds = 60;
    // A file of trusted certificates used instead of the system's; empty means the system's authorities.
    std::string CaFile;
};

} // namespace qfo
