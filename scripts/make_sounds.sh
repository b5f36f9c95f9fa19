#!/usr/bin/env bash
# Makes the spoken alert sounds of the agent (Agent/Common/sounds/*.wav) and
# their resource file. The build does not run this: the WAVE files are kept
# in the repository. Needs espeak-ng and sox (apt-get install espeak-ng sox).
#
# Every sound is a short Korean phrase, mono 16-bit PCM at 16,000 Hz, with the
# silence around it trimmed and the level normalised.
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
out="$here/Agent/Common/sounds"
qrc="$here/Agent/Common/uSounds.qrc"
mkdir -p "$out"

# resource name | espeak-ng voice | phrase
SOUNDS=(
    "SOUND_GREETING|ko|주문 접수를 시작합니다."
    "SOUND_DELIVERY|ko|배달 주문이 들어왔습니다."
    "SOUND_PACKAGING|ko|포장 주문이 들어왔습니다."
    "SOUND_SHOP|ko|매장 식사 주문이 들어왔습니다."
    "SOUND_RESERVATION|ko|예약 주문이 들어왔습니다."
    "SOUND_COOK_START|ko|예약 주문 조리를 시작해 주세요."
    "SOUND_RESERVATION_CANCEL|ko|예약 주문이 취소되었습니다."
    "SOUND_ERROR|ko|확인해 주세요."
    "SOUND_OWNER_DELIVERY|ko|직접 배달 주문이 들어왔습니다."
    "SOUND_OWNER_DELIVERY_COOK_START|ko|직접 배달 주문 조리를 시작해 주세요."
    "SOUND_OWNER_DELIVERY_CANCEL|ko|직접 배달 주문이 취소되었습니다."
    "SOUND_RIDER_ARRIVING_SOON|ko|배달 기사가 곧 도착합니다."
    "SOUND_SCAN_SUCCESS_1|ko|확인되었습니다."
    "SOUND_SCAN_SUCCESS_2|ko+f3|확인되었습니다."
    "SOUND_SCAN_FAILURE_1|ko|사용할 수 없는 식권입니다."
    "SOUND_SCAN_FAILURE_2|ko+f3|사용할 수 없는 식권입니다."
    "SOUND_RIDER_NOT_CALL|ko|배달 기사를 불러 주세요."
    "SOUND_RIDER_DISPATCH_DELAY|ko|배달 기사 배차가 늦어지고 있습니다."
)

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

{
    echo '<!DOCTYPE RCC>'
    echo '<RCC version="1.0">'
    echo '<qresource prefix="/sounds">'
} > "$qrc.tmp"

for entry in "${SOUNDS[@]}"; do
    IFS='|' read -r name voice phrase <<< "$entry"
    file="$(echo "$name" | tr 'A-Z' 'a-z').wav"
    espeak-ng -v "$voice" -s 180 -w "$tmp/raw.wav" "$phrase"
    sox "$tmp/raw.wav" -r 16000 -c 1 -b 16 -e signed-integer "$out/$file" \
        silence 1 0.02 0.5% reverse silence 1 0.02 0.5% reverse gain -n -1 pad 0.05 0.1
    echo "    <file alias=\"$name\">sounds/$file</file>" >> "$qrc.tmp"
done

{
    echo '</qresource>'
    echo '</RCC>'
} >> "$qrc.tmp"
mv "$qrc.tmp" "$qrc"
