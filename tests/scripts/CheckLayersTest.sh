#!/usr/bin/env bash
# The layer check over small planted trees, with this repository's targets: each case is one file with one
# include, and whether the check must refuse it.
#   CheckLayersTest.sh [layers]   (the targets CMake wrote, tovren-layers.txt; default: configured afresh)
set -uo pipefail
repository="$(cd "$(dirname "$0")/../.." && pwd)"
check=$repository/scripts/check-layers.sh
layers=${1:-}
if [ -z "$layers" ]; then
    configured=$(mktemp -d)
    trap 'rm -rf "$configured"' EXIT
    cmake -S "$repository" -B "$configured" -DTOVREN_BUILD_BENCH=OFF >/dev/null || exit 1
    layers=$configured/tovren-layers.txt
fi

cases="
refuse mail/Planted.h                app/Tcsvconverter.h
refuse order/Planted.cpp             orderdb/Tcsv.h
refuse system/Planted.cpp            common/TutilityText.h
refuse platform/stream/Planted.cpp   common/Tcodepage.h
refuse base/Utf.h                    system/FileIo.h
refuse fileverb/Planted.cpp          app/Tcsvconverter.h
refuse common/Planted.cpp            mail/Tmail.h
refuse platform/archive/Planted.cpp  platform/codepage/CodePageConverter.h
refuse receive/Planted.cpp           receive/gui/Tformemlreceive.h
refuse receive/Planted.h             common/gui/QtText.h
refuse fileverb/Planted.cpp          fileverb/gui/Tformcommandmain.h
refuse sources/dbx/Planted.cpp       sources/outlook/Toutlook.h
refuse common/Planted.h              mail/Tmail.h
refuse system/Planted.cpp            common/Planted.h
accept platform/stream/Planted.cpp   base/Exception.h
accept platform/archive/Planted.cpp  system/FileIo.h
accept receive/gui/Planted.cpp       common/gui/QtText.h
accept common/Planted.h              platform/stream/Tstream.h
accept system/Planted.cpp            base/Utf.h
accept common/gui/Planted.cpp        platform/dialogs/IDialogs.h
accept app/Planted.cpp               receive/Tfilterruleitem.h
accept fileverb/Planted.cpp          platform/registry/IRegistryStore.h
accept sources/dbx/Planted.cpp       sources/Tbasicmailparser.h
accept tests/app/Planted.cpp         app/Tcsvconverter.h
accept bench/Planted.cpp             app/Tcsvconverter.h
"

failed=0
while read -r expect file include; do
    [ -n "$expect" ] || continue
    tree=$(mktemp -d)
    mkdir -p "$tree/$(dirname "$file")"
    printf '#pragma once\n\n#include "%s"\n#include <vector>\n' "$include" >"$tree/$file"
    output=$(bash "$check" "$tree" "$layers" 2>&1)
    result=$?
    rm -rf "$tree"
    if { [ "$expect" = refuse ] && [ $result -eq 0 ]; } || { [ "$expect" = accept ] && [ $result -ne 0 ]; }; then
        echo "FAILED: $file including $include should be $expect""ed; the check said: $output"
        failed=1
    elif [ "$expect" = refuse ] && [[ "$output" != *"$file:3:"* ]]; then
        echo "FAILED: the refusal does not name $file:3: $output"
        failed=1
    fi
done <<<"$cases"
exit $failed
