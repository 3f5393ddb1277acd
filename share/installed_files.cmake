# Every file `make install` puts under the prefix, and so every file that
# `make uninstall` removes. CMakeLists.txt installs each of them.
set(VELLUMIX_INSTALLED_FILES
    bin/vellumix
    bin/endoom
    share/man/man1/vellumix.1
    share/man/man1/endoom.1
    share/applications/vellumix.desktop
    share/pixmaps/vellumix.png
    share/metainfo/org.vellumix.vellumix.metainfo.xml)
