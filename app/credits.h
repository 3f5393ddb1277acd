// The version and the short texts that close the usage text, the banner and
// the help window. The credit fits 29 columns and the contact line 28 (the
// banner's inside ends at column 59).
#pragma once

#define VELLUMIX_VERSION_TEXT "VELLUMIX v" VELLUMIX_VERSION_MAJOR "." VELLUMIX_VERSION_MINOR

constexpr const char* kVersionMajor = VELLUMIX_VERSION_MAJOR;
constexpr const char* kVersionMinor = VELLUMIX_VERSION_MINOR;
constexpr const char* kCredit = "by the VELLUMIX developers";
constexpr const char* kContact = "Report bugs on the tracker";
