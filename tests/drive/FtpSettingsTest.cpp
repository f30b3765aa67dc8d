/*
 * Tests how FtpSettings turns a "host[:port]" server name into its host and port fields and back.
 * setServerName trims blanks, takes a port only when it is a whole number from 1 to 65535, and
 * otherwise keeps the whole text as host with port 21. Brackets mark an IPv6 host that has a port.
 * serverName writes the port only when it is not 21, and it round-trips through setServerName.
 */
#include "drive/FtpSettings.h"

#include <gtest/gtest.h>

using namespace tarnwick;

struct ServerNameCase
{
    const char* serverName;
    const char* host;
    int port;
};

class FtpServerNameTest : public ::testing::TestWithParam<ServerNameCase>
{};

TEST_P(FtpServerNameTest, splitsHostAndPort)
{
    const ServerNameCase& c = GetParam();
    FtpSettings settings;
    // Any name without a valid port must set port back to 21.
    settings.port = 2121; // a port left from before never survives
    settings.setServerName(QString::fromUtf8(c.serverName));
    EXPECT_EQ(settings.host, QString::fromUtf8(c.host));
    EXPECT_EQ(settings.port, c.port);
}

// "host:0", "host:65536", "host:21a" and "host:" keep the colon in host. "::1" has no brackets, so
// no port is cut from it, while "[fe80::1]:990" gives host fe80::1 and port 990.
INSTANTIATE_TEST_SUITE_P(
    Cases, FtpServerNameTest,
    ::testing::Values(ServerNameCase{"ftp.example.com", "ftp.example.com", 21},
                      ServerNameCase{" ftp.example.com ", "ftp.example.com", 21},
                      ServerNameCase{"127.0.0.1:2121", "127.0.0.1", 2121},
                      ServerNameCase{"host:65535", "host", 65535},
                      ServerNameCase{"host:0", "host:0", 21},          // not a port: left for the login to refuse
                      ServerNameCase{"host:65536", "host:65536", 21},
                      ServerNameCase{"host:21a", "host:21a", 21},
                      ServerNameCase{"host:", "host:", 21},
                      ServerNameCase{"::1", "::1", 21},                // a bare IPv6 address has no port
                      ServerNameCase{"[::1]", "::1", 21},
                      ServerNameCase{"[fe80::1]:990", "fe80::1", 990},
                      ServerNameCase{"", "", 21}));

// With port 2121, host "::1" is written as "[::1]:2121" so its colons cannot be read as the port
// separator.
TEST(FtpSettingsTest, serverNameShowsThePortOnlyWhenItIsNotTheDefault)
{
    FtpSettings settings;
    settings.host = QStringLiteral("ftp.example.com");
    EXPECT_EQ(settings.serverName(), QStringLiteral("ftp.example.com"));
    settings.port = 2121;
    EXPECT_EQ(settings.serverName(), QStringLiteral("ftp.example.com:2121"));
    settings.host = QStringLiteral("::1");
    EXPECT_EQ(settings.serverName(), QStringLiteral("[::1]:2121"));

    // The round trip turns "[::1]:2121" back into host "::1" and port 2121.
    FtpSettings again;
    again.setServerName(settings.serverName());
    EXPECT_EQ(again.host, settings.host);
    EXPECT_EQ(again.port, settings.port);
}
