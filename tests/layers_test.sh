#!/usr/bin/env bash
# The layer rule, on the sources: each folder includes headers only from the layers it
# stands on, so that the boot domain builds without the window system and install shares
# nothing with kv but the platform.
set -u
top=$1
status=0
check() {  # folder, the folders it may not include from
    local folder=$1; shift
    local pattern
    pattern=$(IFS='|'; echo "$*")
    if grep -rnE "#include \"($pattern)/" "$top/$folder" --include='*.h' --include='*.cpp'; then
        echo "FAIL: $folder includes from a layer above it or beside it" >&2
        status=1
    fi
}
check platform core controls menus_dialogs boot app install
check core controls menus_dialogs boot app install
check controls menus_dialogs boot app install
check menus_dialogs boot app install
check boot core controls menus_dialogs app install
check install core controls menus_dialogs boot app
[ $status -eq 0 ] && echo PASS
exit $status
