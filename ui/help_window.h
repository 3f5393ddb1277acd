// The list of keys, shown until a key or a press.
#pragma once

void show_help();
