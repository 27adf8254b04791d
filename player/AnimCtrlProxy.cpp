/*
 * Sets animator parameters and, for single flags, remembers per animator which name was set last
 * so that the next call can flip it first. The float and pairwise methods leave that memory alone.
 */
#include "player/AnimCtrlProxy.h"

#include "platform/animation/Animator.h"

#include <algorithm>

void AnimCtrlProxy::PlayAnim_Bool(eng::Animator* anim, std::string_view name, bool value) {
    if (!anim) return;
    auto it = animPreNameDic.find(anim);
    // An entry left by an animator that is gone (its address reused) starts afresh.
    if (it == animPreNameDic.end() || !it->second.animator.Is(anim)) {
        // Replacing the whole entry also empties the name, so nothing is flipped on an animator
        // that is new at this address.
        it = animPreNameDic.insert_or_assign(anim, Entry{anim->RefAs<eng::Animator>(), ""}).first;
    } else if (!it->second.name.empty()) {
        // Flipping before the set below lets the same flag be raised twice: it goes from true to
        // false here, then back to true.
        anim->SetBool(it->second.name, !anim->GetBool(it->second.name));
    }
    anim->SetBool(name, value);
    it->second.name = std::string(name);
}

void AnimCtrlProxy::PlayAnim_Float(eng::Animator* anim, std::string_view name, float value) {
    if (anim) anim->SetFloat(name, value);
}

void AnimCtrlProxy::PlayAnim_Bool(eng::Animator* anim, const std::vector<std::string>& names,
                                  const std::vector<bool>& values) {
    if (!anim) return;
    const std::size_t n = std::min(names.size(), values.size());
    for (std::size_t i = 0; i < n; ++i) anim->SetBool(names[i], values[i]);
}

void AnimCtrlProxy::PlayAnim_Float(eng::Animator* anim, const std::vector<std::string>& names,
                                   const std::vector<float>& values) {
    if (!anim) return;
    const std::size_t n = std::min(names.size(), values.size());
    for (std::size_t i = 0; i < n; ++i) anim->SetFloat(names[i], values[i]);
}
