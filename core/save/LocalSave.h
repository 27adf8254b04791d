#pragma once
// The game's facade over the settings store. Every setter stores at once; readers give
// their default when the key was never written. Enumeration keys use their names.
#include <string>
#include <string_view>
#include <type_traits>

class LocalSave {
public:
    static int GetInt(std::string_view key, int defaultValue);
    static void SetInt(std::string_view key, int value);
    template <class E>
        requires std::is_enum_v<E>
    static int GetInt(E key, int defaultValue) {
        return GetInt(EnumName(key), defaultValue);
    }
    template <class E>
        requires std::is_enum_v<E>
    static void SetInt(E key, int value) {
        SetInt(EnumName(key), value);
    }

    static float GetFloat(std::string_view key, float defaultValue);
    static void SetFloat(std::string_view key, float value);
    static std::string GetString(std::string_view key, std::string_view defaultValue);
    static void SetString(std::string_view key, std::string_view value);
    // Stored as an int: true exactly when the stored int is 1.
    static bool GetBool(std::string_view key, bool defaultValue);
    static void SetBool(std::string_view key, bool value);
    static bool HasKey(std::string_view key);
    // A stored unlock record: 1, 0 or -1. Anything else reads as 0 (as if never written, so
    // the level's authored state decides), with an error line naming the key and the value.
    static int GetRecord(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // What the player is told while progress does not reach the save (the folder belongs to
    // another game, the save cannot be written, writes fail); empty while it does.
    static std::string NotSavingNotice();

    // Values that change together are written in one batch, so a killed game keeps all of
    // them or none: { LocalSave::Batch batch; LocalSave::SetInt(...); LocalSave::SetInt(...); }
    class Batch {
    public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
    };
};
