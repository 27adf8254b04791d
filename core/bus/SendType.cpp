/*
 * Turns a bus message type into readable text through one switch. It keeps no state and takes no
 * part in dispatch, which works on the enumeration value itself.
 */
#include "core/bus/SendType.h"

// The returned view points at a string literal, so it stays valid for the whole run and the caller
// has nothing to free. SendType::GoldChange gives "GoldChange".
std::string_view EnumName(SendType type) {
    // There is no default case, which lets a compiler with switch warnings on point out an
    // enumerator that has no line here. A new message type needs its own case to get a name.
    switch (type) {
        case SendType::TimeUpdate: return "TimeUpdate";
        case SendType::LoadingProgress: return "LoadingProgress";
        // The text repeats the enumerator letter for letter, so a renamed enumerator needs its
        // string changed along with it.
        case SendType::SignChane: return "SignChane";
        case SendType::GradeChange: return "GradeChange";
        case SendType::ExpChange: return "ExpChange";
        case SendType::GoldChange: return "GoldChange";
        case SendType::ScoreChange: return "ScoreChange";
        case SendType::RoleChange: return "RoleChange";
        case SendType::SignDayChange: return "SignDayChange";
        case SendType::TryUnLockItem: return "TryUnLockItem";
        case SendType::UnLockItemSuccess: return "UnLockItemSuccess";
        case SendType::UseItemChange: return "UseItemChange";
        case SendType::TaskComplete: return "TaskComplete";
        case SendType::TaskValueChange: return "TaskValueChange";
        case SendType::LevelUp: return "LevelUp";
        case SendType::Replay: return "Replay";
        case SendType::DestroyPlayer: return "DestroyPlayer";
        case SendType::CreatePlayer: return "CreatePlayer";
        case SendType::LevelOver: return "LevelOver";
        case SendType::ClearOneEnemy: return "ClearOneEnemy";
        case SendType::ChangePlayerState: return "ChangePlayerState";
        case SendType::CameraMoveToPos: return "CameraMoveToPos";
        case SendType::UnLockPlane: return "UnLockPlane";
        case SendType::AddGold: return "AddGold";
        case SendType::ClearOneBag: return "ClearOneBag";
        case SendType::FishNumChange: return "FishNumChange";
        case SendType::ShowBtn: return "ShowBtn";
        case SendType::AddFish: return "AddFish";
        case SendType::FeedFish: return "FeedFish";
        case SendType::CatchFish: return "CatchFish";
        case SendType::ChangeFishpondState: return "ChangeFishpondState";
        case SendType::FishIntoBox: return "FishIntoBox";
        case SendType::BoatMoveOut: return "BoatMoveOut";
        case SendType::ChangeNumUI: return "ChangeNumUI";
        case SendType::BoxToBoat: return "BoxToBoat";
        case SendType::BoxToHouse: return "BoxToHouse";
        case SendType::ShakeShop: return "ShakeShop";
        case SendType::ShowGoldFX: return "ShowGoldFX";
        case SendType::ClearOneFodder: return "ClearOneFodder";
        case SendType::ScatterFodder: return "ScatterFodder";
        case SendType::TryUnlockBigFishpond: return "TryUnlockBigFishpond";
        case SendType::SetPlayerLayerWight: return "SetPlayerLayerWight";
        case SendType::ShowGroupCollider: return "ShowGroupCollider";
        case SendType::ShowWater: return "ShowWater";
    }
    // Reached by a value that matches no case, such as an integer cast to SendType. The empty text
    // tells the caller that the value has no name, and the function still returns on every path.
    return "";
}
