/*
 * Hands the game's data types and components to the engine's registry, once per run however often
 * registerGameTypes is called. The list goes by name and includes no component header itself, so a
 * new class needs a line in its folder's group but no include.
 */
#include "game/register.hpp"

#include "engine/data/registry.hpp"
#include "game/crossing/CheckerFacts.hpp"

// Every FL_REGISTER and FL_REGISTER_DATA in game/ needs its line here (a test keeps the list
// complete). At global scope, where the game's registrations are.
static void registerAllGameTypes() {
    FL_USE_DATA(EffectClip);
    FL_USE_DATA(HouseAdOffer);
    FL_USE_DATA(Sound);
    FL_USE_DATA(DataLevel);
    FL_USE_DATA(GameStates);
    FL_USE_DATA(GameStep);
    FL_USE_DATA(InventoryCategory);
    FL_USE_DATA(ItemUIState);
    FL_USE_DATA(charachterDatabase);
    FL_USE_DATA(Student);
    // game/ads/
    FL_USE_TYPE(AdManager);
    FL_USE_TYPE(HintLoading);
    FL_USE_TYPE(houseads);
    FL_USE_TYPE(MobileAdManager);
    FL_USE_TYPE(RemoveAdsButton);
    // game/analytics/
    FL_USE_TYPE(Analytics_Controller);
    // game/audio/
    FL_USE_TYPE(MusicManager);
    FL_USE_TYPE(PlayMusic);
    FL_USE_TYPE(PlayOnAwake);
    FL_USE_TYPE(PlaySoundOnClick);
    // Its music and effects sources carry the mute switches that settingscript shows.
    FL_USE_TYPE(SoundManager);
    // game/editor/
    FL_USE_TYPE(CrossingEditor);
    // game/flow/
    FL_USE_TYPE(DataLevels);
    // Receives the state changes of popups and rules, such as SettingState, WinState and
    // FailedState.
    FL_USE_TYPE(GameManager);
    FL_USE_TYPE(SaveFailedNotice);
    FL_USE_TYPE(StarManager);
    FL_USE_TYPE(UIManager);
    FL_USE_TYPE(boatmovement);
    FL_USE_TYPE(chapterbanner);
    FL_USE_TYPE(dailycrossing);
    FL_USE_TYPE(levelbuttonstars);
    FL_USE_TYPE(levelmanager1);
    FL_USE_TYPE(levelmap);
    FL_USE_TYPE(levelpicker);
    FL_USE_TYPE(win);
    // game/hints/
    FL_USE_TYPE(helperlevel);
    FL_USE_TYPE(helperlevel2);
    FL_USE_TYPE(levelhint);
    // game/inventory/
    FL_USE_TYPE(InventorySystem);
    FL_USE_TYPE(PurchaseHandler);
    FL_USE_TYPE(TabUI);
    FL_USE_TYPE(TabsHandler);
    FL_USE_TYPE(CategoryTab);
    FL_USE_TYPE(BaseItemUI);
    FL_USE_TYPE(ItemUI);
    FL_USE_TYPE(InventoryUI);
    FL_USE_TYPE(ItemChangeListner);
    FL_USE_TYPE(ReplaceImage);
    FL_USE_TYPE(ReplacePart);
    FL_USE_TYPE(BoatSkin);
    FL_USE_TYPE(chrachtormanager);
    FL_USE_TYPE(LockedItemNote);
    FL_USE_TYPE(travelbuddy);
    // game/language/
    FL_USE_TYPE(LocalizationManager);
    FL_USE_TYPE(fontchanger);
    FL_USE_TYPE(languagemark);
    // game/popups/
    FL_USE_TYPE(InventoryCanvas);
    FL_USE_TYPE(LanguageCanvas);
    FL_USE_TYPE(Showrules);
    FL_USE_TYPE(democanvas);
    FL_USE_TYPE(hintcanvas);
    FL_USE_TYPE(settingscript);
    // game/rules/
    FL_USE_TYPE(Boysgirlswincondition);
    // Takes its two groups from the Greaternowin on its own object, so a level that uses it needs
    // both components.
    FL_USE_TYPE(Greaternowin);
    FL_USE_TYPE(HuntersandSheepGameOver);
    FL_USE_TYPE(ObjectGo);
    FL_USE_TYPE(Savior);
    FL_USE_TYPE(StrongestManGo);
    FL_USE_TYPE(TimeGame);
    FL_USE_TYPE(Timetakenwincondition);
    FL_USE_TYPE(TraitorScript);
    FL_USE_TYPE(TwoMomGamOver);
    FL_USE_TYPE(archenimiesGO);
    FL_USE_TYPE(dogaandpigsGameover);
    FL_USE_TYPE(gretaernowin2);
    FL_USE_TYPE(kingandpawn);
    FL_USE_TYPE(leastmovesGameOver);
    FL_USE_TYPE(lionandfoxGameover);
    FL_USE_TYPE(twomomGame);
    FL_USE_TYPE(wolfandchildwincondition);
    // game/world/
    FL_USE_TYPE(budgetbar);
    FL_USE_TYPE(markerside);
    FL_USE_TYPE(refusalnote);
    FL_USE_TYPE(CrossingHistory);
    // Rules count an object as a character only when it has this component; its charatshor1 flag
    // tells the bank.
    FL_USE_TYPE(CharacterMovement);
    FL_USE_TYPE(GameCanvas);
    FL_USE_TYPE(InputController);
    // Carries a protected character's saviour list and Notcompatible groups, which RuleFrame's
    // helpers read.
    FL_USE_TYPE(NewBehaviourScript);
    FL_USE_TYPE(Timetaken);
    FL_USE_TYPE(cloudscript);
    FL_USE_TYPE(lineR);
    // Rules subscribe to its OnBoatMoved event to judge a crossing.
    FL_USE_TYPE(movboat);
    // The coin object: ObjectGo adds up its objval.
    FL_USE_TYPE(objects);
}

// The work sits in the initialiser of a function-local static, which C++ runs once even when
// threads race. The comma operators fix the order: engine facts first, then the game's list.
void fl::registerGameTypes() {
    // The checker's facts of the engine's own types are the game's to keep.
    static const bool done = (declareEngineTypesReadNoCharacters(), registerAllGameTypes(), true);
    (void)done;
}
