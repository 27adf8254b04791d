#include "core/launch/FxSound.h"

#include "core/launch/SoundMgr.h"
#include "platform/content/Fields.h"

void FxSound::LoadFields(const eng::Fields& fields) {
    sound = fields.String("sound");
    if (sound.empty()) fields.Fail("sound", "names no sound");
}

void FxSound::OnEnable() {
    // Only where the game's sound runs: an effect shown elsewhere stays silent.
    if (!sound.empty() && SoundMgr::HasInstance()) SoundMgr::Instance().PlaySound(sound);
}
