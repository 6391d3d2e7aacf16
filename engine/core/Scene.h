// Scenes: named sets of root objects. Loading a scene replaces the active one at the end of the frame;
// roots marked with DontDestroyOnLoad move to the persistent scene and survive.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

class Scene {
public:
    explicit Scene(std::string name) : m_name(std::move(name)) {}
    ~Scene();
    const std::string& name() const { return m_name; }
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return m_roots; }
    GameObject* FindRoot(std::string_view name) const;

private:
    friend class GameObject;
    friend class SceneManager;
    friend class Engine;
    friend class Transform;
    friend void DontDestroyOnLoad(GameObject&);
    std::string m_name;
    std::vector<std::unique_ptr<GameObject>> m_roots;
};

class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;
    using Loader = std::function<bool(const std::string& name, Scene&)>;

    // Scenes built by code, by name.
    static void RegisterScene(const std::string& name, Builder builder);
    // Fallback for names without a builder (scene files from resources); returns false when missing.
    static void SetSceneLoader(Loader loader);
    // Replaces the active scene at the end of the frame.
    static void LoadScene(const std::string& name);
    static Scene& GetActiveScene();
    static Scene& PersistentScene();
    // Called after a scene has been built.
    static int AddSceneLoaded(std::function<void(Scene&)> callback);
    static void RemoveSceneLoaded(int id);
};

}  // namespace engine
