// The version and the short texts that close the usage text, the banner and
// the help window. The credit fits 29 columns and the contact line 28 (the
// banner's inside ends at column 59); the help window's " " + credit fits
// columns 28 to 66.
#pragma once

#include "ui/version.h"

#define VELLUMIX_CREDIT "by the VELLUMIX developers"
#define VELLUMIX_CONTACT "Report bugs on the tracker"
#define VELLUMIX_VERSION_TEXT "VELLUMIX v" VELLUMIX_VERSION_MAJOR "." VELLUMIX_VERSION_MINOR

constexpr const char* kVersionMajor = VELLUMIX_VERSION_MAJOR;
constexpr const char* kVersionMinor = VELLUMIX_VERSION_MINOR;
constexpr const char* kCredit = VELLUMIX_CREDIT;
constexpr const char* kContact = VELLUMIX_CONTACT;
