// Key words as read_key gives them: the scan code in the high byte, the
// character in the low byte, which is 0 for an extended key. The names of
// the keys the editor acts on.
#pragma once

// Scan codes of extended keys.
constexpr int kScanAltR = 0x13;
constexpr int kScanAltT = 0x14;
constexpr int kScanAltY = 0x15;
constexpr int kScanAltI = 0x17;
constexpr int kScanAltP = 0x19;
constexpr int kScanAltS = 0x1F;
constexpr int kScanAltD = 0x20;
constexpr int kScanAltF = 0x21;
constexpr int kScanAltG = 0x22;
constexpr int kScanAltH = 0x23;
constexpr int kScanAltL = 0x26;
constexpr int kScanAltZ = 0x2C;
constexpr int kScanAltC = 0x2E;
constexpr int kScanAltV = 0x2F;
constexpr int kScanAltB = 0x30;
constexpr int kScanAltN = 0x31;
constexpr int kScanAltM = 0x32;
constexpr int kScanAltComma = 0x33;
constexpr int kScanAltPeriod = 0x34;
constexpr int kScanF1 = 0x3B;
constexpr int kScanF2 = 0x3C;
constexpr int kScanF3 = 0x3D;
constexpr int kScanF4 = 0x3E;
constexpr int kScanHome = 0x47;
constexpr int kScanUp = 0x48;
constexpr int kScanPgUp = 0x49;
constexpr int kScanLeft = 0x4B;
constexpr int kScanRight = 0x4D;
constexpr int kScanEnd = 0x4F;
constexpr int kScanDown = 0x50;
constexpr int kScanPgDn = 0x51;
constexpr int kScanInsert = 0x52;
constexpr int kScanDelete = 0x53;
constexpr int kScanCtrlLeft = 0x73;
constexpr int kScanCtrlRight = 0x74;
// Alt-1 ... Alt-9, Alt-0 in a row, then Alt-minus and Alt-equals.
constexpr int kScanAlt1 = 0x78;
constexpr int kScanAlt0 = 0x81;
constexpr int kScanAltMinus = 0x82;
constexpr int kScanAltEquals = 0x83;
constexpr int kScanCtrlUp = 0x8D;
constexpr int kScanCtrlDown = 0x91;

// Characters.
constexpr int kCharCtrlB = 2;
constexpr int kCharCtrlC = 3;
constexpr int kCharCtrlD = 4;
constexpr int kCharBackspace = 8;
constexpr int kCharTab = 9;
constexpr int kCharCtrlK = 11;
constexpr int kCharEnter = 13;
constexpr int kCharCtrlT = 20;
constexpr int kCharEsc = 27;
