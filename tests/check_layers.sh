#!/usr/bin/env bash
# Fails when code reaches past its layer:
#   game/ includes no backend header: it reaches backends only through platform/ headers (the
#   detail/ headers refuse to compile outside their area, see cmake/army_target.cmake);
#   platform/core headers include only the standard library and other core headers.
set -u
root="${1:?usage: check_layers.sh REPO_ROOT}"
status=0

backend='#include *[<"](SDL|GL/|AL/|bullet/|btBullet|Bullet|sqlite3|sndfile|libav|imgui|nlohmann|CLI/|glm/)'
if hits=$(grep -rnE "$backend" "$root/game" 2>/dev/null); then
  echo "game/ must reach backends only through platform/ headers:"
  echo "$hits"
  status=1
fi
if hits=$(grep -nE '#include *"' "$root"/platform/core/*.h | grep -vE '#include *"platform/core/'); then
  echo "platform/core headers may include only platform/core headers and the standard library:"
  echo "$hits"
  status=1
fi
if hits=$(grep -nE '#include *<(nlohmann|sqlite3|SDL|bullet|CLI)' "$root"/platform/core/*.h); then
  echo "platform/core headers must not expose a library:"
  echo "$hits"
  status=1
fi
exit $status
