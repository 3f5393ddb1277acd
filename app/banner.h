// The start-up banner with its tune.
#pragma once

void show_banner();
