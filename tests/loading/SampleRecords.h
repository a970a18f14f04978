/*
 * Supplies two records that between them give every field a non-default or edge value, and a check
 * that two records agree in each field.
 */
#pragma once

#include "loading/parsing/LogDataRec.h"

#include <gtest/gtest.h>
#include <vector>

namespace qfo::test {

// Records that touch every field: an address client and a host client, empty and non-ASCII texts,
// a 64-bit byte count and a time with milliseconds.
inline std::vector<TLogDataRec> SampleRecords() {
    TLogDataRec first;
    TryEncodeDateTime({2024, 5, 1}, {13, 45, 7, 250}, first.Time);
    StrToIP("192.168.1.20", first.ClientIP);
    first.ClientIsIP = true;
    first.UserName = "-";
    first.Method = MethodGet;
    first.UriStem = "/index.html";
    first.Status = 200;
    // Above 4,294,967,295, so a byte count cut to 32 bits would not come back equal.
    first.BytesSent = 5'000'000'000;
    first.TimeTaken = 15;
    first.UserAgent = "Mozilla/5.0 (X11; Linux x86_64)";
    first.Cookie = "-";
    // The referrer holds '|', the separator RecordText puts between fields.
    first.Referrer = "http://example.org/start?q=a|b";

    TLogDataRec second;
    TryEncodeDateTime({1999, 12, 31}, {23, 59, 59, 0}, second.Time);
    // The host client still carries an address, so only ClientIsIP decides which of the two
    // counts.
    StrToIP("2001:db8::1", second.ClientIP);
    second.ClientHost = "crawler.example.net";
    second.ClientIsIP = false;
    second.UserName = "anna";
    second.Method = MethodOther;
    second.UriStem = "/caf\xc3\xa9/men\xc3\xbc.php";
    second.UriQuery = "id=7&x=%20";
    second.Status = 404;
    second.BytesSent = 0;
    second.TimeTaken = 0;
    second.Cookie = "qfo_id=abc; theme=dark";
    return {first, second};
}

// Every field is checked with EXPECT rather than ASSERT, so one run reports all differing fields;
// the second sample leaves UserAgent and Referrer empty, so empty texts are compared too.
inline void ExpectSameRecord(const TLogDataRec& expected, const TLogDataRec& actual) {
    EXPECT_EQ(actual.Time, expected.Time);
    EXPECT_EQ(actual.ClientIP, expected.ClientIP);
    EXPECT_EQ(actual.ClientHost, expected.ClientHost);
    EXPECT_EQ(actual.ClientIsIP, expected.ClientIsIP);
    EXPECT_EQ(actual.UserName, expected.UserName);
    EXPECT_EQ(actual.Method, expected.Method);
    EXPECT_EQ(actual.UriStem, expected.UriStem);
    EXPECT_EQ(actual.UriQuery, expected.UriQuery);
    EXPECT_EQ(actual.Status, expected.Status);
    EXPECT_EQ(actual.BytesSent, expected.BytesSent);
    EXPECT_EQ(actual.TimeTaken, expected.TimeTaken);
    EXPECT_EQ(actual.UserAgent, expected.UserAgent);
    EXPECT_EQ(actual.Cookie, expected.Cookie);
    EXPECT_EQ(actual.Referrer, expected.Referrer);
}

} // namespace qfo::test
