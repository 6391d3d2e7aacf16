#include "shell/boot/MultiBoot.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "persistence/DataManager.h"
#include "shell/UIConst.h"
#include "ui/UIPage.h"

void MultiBoot::SetUpIds() {
    UIPage::MainScene = std::string(UIConst::MainSceneName);
    // This game's item stock and progress records live under these ids in the save store.
    DataManager::m_mainGameId = MainGameId;
    DataManager::m_mainProgressId = MainProgressId;
}

void MultiBoot::Awake() {
    SetUpIds();
    engine::SceneManager::LoadScene(std::string(UIConst::LoadingSceneName));
}
