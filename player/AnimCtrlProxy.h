#pragma once
// Sets animator parameters for the game. State flags are exclusive: raising one through
// PlayAnim_Bool flips the flag raised last through the same animator, so only the newest
// state flag stays up.
#include "core/Singleton.h"
#include "platform/scene/ObjectRef.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class Animator;
}

class AnimCtrlProxy : public Singleton<AnimCtrlProxy> {
public:
    struct Entry {
        eng::Ref<eng::Animator> animator;  // a dead animator's entry counts as none
        std::string name;
    };
    // The name of the last flag set through each animator ("" at first).
    std::map<const eng::Animator*, Entry> animPreNameDic;

    void PlayAnim_Bool(eng::Animator* anim, std::string_view name, bool value);
    void PlayAnim_Float(eng::Animator* anim, std::string_view name, float value);
    // Pairwise, without bookkeeping; extra names or values on either side are ignored.
    void PlayAnim_Bool(eng::Animator* anim, const std::vector<std::string>& names, const std::vector<bool>& values);
    void PlayAnim_Float(eng::Animator* anim, const std::vector<std::string>& names, const std::vector<float>& values);
};
