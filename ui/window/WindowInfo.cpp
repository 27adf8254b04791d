/*
 * Fills a window's settings from the fields of its template. Enum settings are authored as text
 * and looked up in the name tables, while numbers, flags and vectors are read directly. Every
 * setting is assigned on each load, so an absent field puts back its default.
 */
#include "ui/window/WindowInfo.h"

#include "platform/content/Fields.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>

namespace {

// N must match the entries listed: a spare slot would hold an empty name and let an empty text
// match it.
template <class E, std::size_t N>
using Names = std::array<std::pair<E, std::string_view>, N>;

constexpr Names<WindowType, 4> WINDOW_TYPE_NAMES{{{WindowType::Normal, "Normal"},
                                                  {WindowType::Modal, "Modal"},
                                                  {WindowType::Tips, "Tips"},
                                                  {WindowType::System, "System"}}};
constexpr Names<OpenAnimType, 6> ANIM_NAMES{{{OpenAnimType::None, "None"},
                                             {OpenAnimType::Position, "Position"},
                                             {OpenAnimType::Scale, "Scale"},
                                             {OpenAnimType::Alpha, "Alpha"},
                                             {OpenAnimType::ScaleAndAlpha, "ScaleAndAlpha"},
                                             {OpenAnimType::Custom, "Custom"}}};

constexpr Names<eng::Ease, 4> EASE_NAMES{{{eng::DEFAULT_EASE, "Default"},
                                          {eng::Ease::OutBack, "OutBack"},
                                          {eng::Ease::OutElastic, "OutElastic"},
                                          {eng::Ease::OutBounce, "OutBounce"}}};

// The enumerator named by the field, the default when it is absent; any other text fails
// with the accepted names, so a typo in a window template is caught when it loads.
template <class E, std::size_t N>
E ReadEnum(const eng::Fields& fields, std::string_view key, const Names<E, N>& names, E defaultValue) {
    // Only an absent key gives the default; a present but empty text matches no name and fails.
    if (!fields.Has(key)) return defaultValue;
    const std::string text = fields.String(key);
    std::string accepted;
    // The match is exact, case included. For windowType, "modal" passes all four entries, so
    // accepted ends as "Normal, Modal, Tips, System".
    for (const auto& [value, name] : names) {
        if (name == text) return value;
        accepted += (accepted.empty() ? "" : ", ") + std::string(name);
    }
    // Relies on Fail not returning, as there is no value to give back here.
    fields.Fail(key, "expected one of " + accepted + ", found \"" + text + "\"");
}

}  // namespace

// The defaults repeat the header's member initialisers; change both together.
void WindowInfo::LoadFields(const eng::Fields& fields) {
    windowType = ReadEnum(fields, "windowType", WINDOW_TYPE_NAMES, WindowType::Normal);
    openAnimType = ReadEnum(fields, "openAnimType", ANIM_NAMES, OpenAnimType::None);
    closeAnimType = ReadEnum(fields, "closeAnimType", ANIM_NAMES, OpenAnimType::None);
    animTime = fields.Float("animTime", 0.3f);
    // Zero is accepted.
    if (animTime < 0) fields.Fail("animTime", "must not be negative");
    closeOnEmpty = fields.Bool("closeOnEmpty", false);
    mask = fields.Bool("mask", false);
    defaultPos = fields.Vector3("defaultPos", eng::Vec3(0));
    openPos = fields.Vector3("openPos", eng::Vec3(0));
    // With 0, WindowMgr::OpenWindow skips CloseGroupWindow.
    group = fields.Int("group", 0);
    openEase = ReadEnum(fields, "openEase", EASE_NAMES, eng::DEFAULT_EASE);
    openSound = fields.String("openSound", "");
}
