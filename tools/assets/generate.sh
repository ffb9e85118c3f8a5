#!/usr/bin/env bash
# Regenerates every asset in Resources/ and the contact sheet docs/assets.png. The output is committed;
# building or playing the game never needs this. Running it twice writes byte-identical files.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$here/../../scripts/setup.sh" python3 python3-pil python3-numpy lame fonts-leckerli-one
# Debian's interpreter, which has the packages above (another python3 may come first on PATH).
exec /usr/bin/python3 "$here/generate.py"
