/*
 * Draws the level editor's panel below the board and turns presses on the board into edits of the
 * stage. Frame opens and closes the panel with the stage's mIsInNewEditing flag and builds the
 * widgets, while TakeEvent either drags a pin or hands a tap to BoardTap. The chosen tool, the
 * selected pin and the stage's current ring are shared by the taps and the tabs. The level is
 * checked on another thread from a copy, and setting m_framesToCheck to 0 asks for a new look at
 * the board.
 */
#include "app/EditorPanel.h"

#include "engine/camera/Camera.h"
#include "engine/camera/Screen.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/EventSystem.h"
#include "platform/sdl/SdlImGui.h"
#include "puzzle/board/LevelStore.h"
#include "puzzle/board/LineControlScript.h"
#include "puzzle/board/PointControlScript.h"
#include "puzzle/board/StageDataJson.h"
#include "puzzle/board/StageScript.h"
#include "puzzle/page/JamPage.h"

#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>

namespace app {

namespace {

using engine::Vector2;
using engine::Vector3;

// The index is the numeric EnBottleType value. ColourCombo uses one index for the name and the
// swatch and casts it back to the type, so both tables and kColourCount must keep the same order
// and length.
constexpr const char* kColours[] = {"red", "blue", "yellow", "orange", "green", "purple"};
constexpr int kColourCount = 6;
// How the panel shows a ring colour: the art's hues, a little lighter so text on them reads.
constexpr ImU32 kColourSwatch[] = {IM_COL32(226, 78, 70, 255),  IM_COL32(70, 130, 230, 255),
                                   IM_COL32(240, 205, 60, 255), IM_COL32(245, 150, 50, 255),
                                   IM_COL32(90, 190, 90, 255),  IM_COL32(160, 100, 210, 255)};
// A press that moves less than this (screen pixels) is a tap.
constexpr float kTapSlop = 12.f;
// The board keeps the top of the screen; the panel takes the rest, where the collect area is in play.
constexpr float kPanelTop = 0.60f;
// Lines of warnings shown before the block scrolls.
constexpr float kWarningLines = 3.1f;
// Frames between two looks at the board for changes (reading it back costs a little).
constexpr int kCheckEvery = 10;

struct ToolInfo {
    EditorPanel::Tool tool;
    const char* label;
    const char* help;
};
// The Board tab draws a button for each row and shows the help of the row that matches m_tool. A
// new tool needs a row here and a case in BoardTab.
constexpr ToolInfo kTools[] = {
    {EditorPanel::Tool::Move, "Move", "Drag a pin; a tap selects it"},
    {EditorPanel::Tool::AddPin, "Pin+", "Tap the board to add a pin"},
    {EditorPanel::Tool::Delete, "Delete", "Tap a pin to delete it (and rings left with one pin)"},
    {EditorPanel::Tool::Ring, "Ring", "Tap pins (or empty places) to add them to the current ring"},
    {EditorPanel::Tool::Lock, "Lock", "Tap a pin to put a lock on it"},
    {EditorPanel::Tool::Box, "Box", "Tap a pin to put a box on it"},
    {EditorPanel::Tool::Key, "Key", "Tap the board to place a key"},
    {EditorPanel::Tool::Clear, "Clear", "Tap a pin or key to take its element away"},
};

// A field's name in a column of its own, the field after it `width` wide.
void Labelled(const char* label, float width) {
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(label);
    ImGui::SameLine(ImGui::GetFontSize() * 6.f);
    // The width holds for the next widget only, so the field must follow this call directly.
    ImGui::SetNextItemWidth(width);
}

// A colour picker whose box shows the colour.
bool ColourCombo(const char* label, EnBottleType& colour, float width) {
    int index = BottleType::BaseColour(static_cast<int>(colour));
    // A value outside the table shows as entry 0, but the caller's colour stays as it was until an
    // entry is picked.
    if (index < 0 || index >= kColourCount) index = 0;
    bool changed = false;
    Labelled(label, width);
    // Every picker names its combo "##colour", so the label on the ID stack is what keeps two
    // pickers in one window apart.
    ImGui::PushID(label);
    ImGui::PushStyleColor(ImGuiCol_FrameBg, kColourSwatch[index]);
    ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(20, 20, 20, 255));
    const bool open = ImGui::BeginCombo("##colour", kColours[index]);
    // Popped before the list is filled, so the box's dark text does not carry over to the entries,
    // which push their own colours. EndCombo is called only when BeginCombo returned true.
    ImGui::PopStyleColor(2);
    if (open) {
        for (int i = 0; i < kColourCount; ++i) {
            ImGui::PushStyleColor(ImGuiCol_Text, kColourSwatch[i]);
            if (ImGui::Selectable(kColours[i], i == index)) {
                colour = static_cast<EnBottleType>(i);
                changed = true;
            }
            ImGui::PopStyleColor();
        }
        ImGui::EndCombo();
    }
    ImGui::PopID();
    return changed;
}

ImVec4 SeverityColour(EditorWarning::Severity s) {
    switch (s) {
        case EditorWarning::Severity::Problem: return ImVec4(1.f, 0.45f, 0.4f, 1.f);
        case EditorWarning::Severity::Note: return ImVec4(1.f, 0.85f, 0.35f, 1.f);
        default: return ImVec4(0.6f, 0.95f, 0.6f, 1.f);
    }
}

// Looked up afresh at each call and null when there is no page, so callers need another way to go
// on.
JamPage* Page() { return engine::FindObjectOfType<JamPage>(); }

}  // namespace

EditorPanel::EditorPanel(platform::SdlImGui& gui) : m_gui(gui) {}

EditorPanel::~EditorPanel() {
    // A check still running holds only its own copy of the level; wait for it rather than leave it.
    if (m_pending.valid()) m_pending.wait();
}

// ---------------------------------------------------------------------------------------------------
// The board tools

bool EditorPanel::TakeEvent(const engine::PlatformEvent& e) {
    if (!m_shown) return false;
    StageScript* stage = StageScript::Instance();
    if (!stage || !stage->mIsInNewEditing) return false;
    using T = engine::PlatformEventType;
    // A finger (an id of zero or more) or the left mouse button can start a gesture; other
    // negative ids are left to the game.
    const bool gesturePointer = e.pointerId >= 0 || e.pointerId == engine::kPointerMouseLeft;
    switch (e.type) {
        case T::PointerDown: {
            // One gesture at a time: a second pointer that goes down during a press is not taken,
            // and its later moves fail the m_pointer test.
            if (!gesturePointer || m_pressing) return false;
            // The game page's own buttons (the caption, the settings, the developer row) stay theirs.
            if (engine::EventSystem::IsPointerOverUI(e.position)) return false;
            // Move takes only presses on a pin: the others pan the board as in play.
            if (m_tool == Tool::Move) {
                if (!m_drag.Begin(*stage, e.position)) return false;
                if (PointControlScript* pin = m_drag.Pin()) m_selectedPin = engine::Ref<PointControlScript>(*pin);
            }
            m_pressing = true;
            m_pointer = e.pointerId;
            m_pressAt = e.position;
            m_moved = false;
            return true;
        }
        case T::PointerMove: {
            if (!m_pressing || e.pointerId != m_pointer) return false;
            // m_moved stays set for the rest of the press, so coming back to the start does not
            // make it a tap again. From (100, 100), a move to (108, 108) is 11.3 pixels and still
            // a tap; (108, 109) is 12.04 and a drag.
            if (glm::length(e.position - m_pressAt) > kTapSlop) m_moved = true;
            if (m_drag.Active() && m_moved) m_drag.MoveTo(e.position);
            return true;
        }
        case T::PointerUp:
        case T::PointerCancel: {
            if (!m_pressing || e.pointerId != m_pointer) return false;
            m_pressing = false;
            if (m_drag.Active()) {
                // A cancelled drag leaves the pin where the last move put it. A press that stayed
                // within the slop moves nothing, and Begin's pin simply stays selected.
                if (m_moved && e.type == T::PointerUp) m_drag.MoveTo(e.position);
                m_drag.End();
            } else if (!m_moved && e.type == T::PointerUp) {
                // Only a tool other than Move gets here, since a Move press is taken only while it
                // holds a pin.
                BoardTap(*stage, e.position);
            }
            return true;
        }
        default:
            return false;
    }
}

void EditorPanel::BoardTap(StageScript& stage, Vector2 screen) {
    engine::Camera* camera = editor::BoardCamera(stage);
    if (!camera) return;
    const Vector3 world = editor::BoardPoint(*camera, screen);
    // Found once, before the tool acts, and null over an empty place. The cases below read it as
    // what was there before the tap.
    PointControlScript* pin = stage.EditorPinAt(world);
    switch (m_tool) {
        case Tool::Move:
            break;
        case Tool::AddPin:
            if (pin) SetMessage("A pin stands there already");
            else if (PointControlScript* made = stage.EditorAddPin(world, stage.mCurrentPinColor))
                m_selectedPin = engine::Ref<PointControlScript>(*made);
            break;
        case Tool::Delete:
            if (pin) {
                stage.EditorDeletePin(pin);
                m_selectedPin = {};
            }
            break;
        case Tool::Ring:
            // The first tap with no current ring starts one. A tap on an empty place adds a pin
            // there first, so the ring gets a pin either way unless none could be made.
            if (!stage.mCurrentLine) stage.CreateNewCable();
            if (!pin) pin = stage.EditorAddPin(world, stage.mCurrentPinColor);
            if (pin) stage.RefreshCurrentLine(pin);
            break;
        case Tool::Lock:
            if (pin) stage.EditorSetLock(pin, true);
            break;
        case Tool::Box:
            if (pin) stage.EditorSetBox(pin, true);
            break;
        case Tool::Key:
            stage.EditorPlaceKey(world);
            break;
        case Tool::Clear:
            // A key goes first: only when no key was taken away at this point does the pin lose
            // its lock and box.
            if (!stage.EditorRemoveKey(world) && pin) {
                stage.EditorSetLock(pin, false);
                stage.EditorSetBox(pin, false);
            }
            break;
    }
    // Delete is left out because the pin has just been handed over for deletion and must not be
    // selected again.
    if (pin && m_tool != Tool::Delete) m_selectedPin = engine::Ref<PointControlScript>(*pin);
    // The next countdown falls below zero, so the board is looked at on the next frame unless a
    // check is still running.
    m_framesToCheck = 0;
}

// ---------------------------------------------------------------------------------------------------
// The frame

void EditorPanel::Frame(float dt) {
    StageScript* stage = StageScript::Instance();
    const bool editing = stage && stage->mIsInNewEditing;
    // Runs only when editing starts or stops. The drag and the press are dropped both ways, so a
    // gesture begun in one mode cannot finish in the other.
    if (editing != m_shown) {
        m_shown = editing;
        m_gui.SetOpen(editing);
        m_drag.End();
        m_pressing = false;
        if (editing) {
            // Zero differs from the number of an open level, which makes Widgets fill the number
            // fields again.
            m_shownLevel = 0;
            m_framesToCheck = 0;
        }
    }
    // EndFrame must pair with a BeginFrame that returned true, so nothing is built or ended
    // otherwise.
    if (!editing || !m_gui.BeginFrame(dt)) return;
    Widgets(*stage);
    m_gui.EndFrame();
}

void EditorPanel::Draw() { m_gui.Draw(); }

bool EditorPanel::Button(const char* label, float width) {
    const bool pressed = ImGui::Button(label, ImVec2(width, 0.f));
    // LogPlace reads the rectangle of the last item drawn, so no other widget may come between it
    // and the button.
    LogPlace("button", label);
    return pressed;
}

bool EditorPanel::Tab(const char* label) {
    const bool open = ImGui::BeginTabItem(label);
    // Logged for closed tabs too, because the tab's header is drawn either way. The caller calls
    // EndTabItem only when this returns true.
    LogPlace("tab", label);
    return open;
}

// Writes each item's place to the log once, keyed by kind and label. Two buttons with the same
// label would share one line, and a later change of layout is not logged.
void EditorPanel::LogPlace(const char* kind, const char* label) {
    const std::string key = std::string(kind) + label;
    if (std::find(m_logged.begin(), m_logged.end(), key) != m_logged.end()) return;
    // Where a script taps it: the item's middle in the game's screen (pixels from the bottom left).
    const ImVec2 lo = ImGui::GetItemRectMin(), hi = ImGui::GetItemRectMax();
    const platform::GuiRect frame = m_gui.GameFrame();
    // Leaves without recording the key, so an item that has no size yet is tried again on the next
    // frame.
    if (frame.width <= 0.f || frame.height <= 0.f || hi.x <= lo.x) return;
    const float sx = static_cast<float>(engine::Screen::width()) / frame.width;
    const float sy = static_cast<float>(engine::Screen::height()) / frame.height;
    const float x = ((lo.x + hi.x) * 0.5f - frame.x) * sx;
    // ImGui counts y from the top and the game from the bottom, so y is measured up from the
    // frame's lower edge. With a 540 x 960 frame at (0, 0) and a 1080 x 1920 screen, an item from
    // (100, 800) to (200, 840) has its middle at (150, 820) and is logged at 300 280.
    const float y = (frame.y + frame.height - (lo.y + hi.y) * 0.5f) * sy;
    char line[160];
    std::snprintf(line, sizeof line, "editor panel: %s \"%s\" at %.0f %.0f", kind, label, x, y);
    engine::Log::Info(line);
    m_logged.push_back(key);
}

void EditorPanel::Widgets(StageScript& stage) {
    // The numbers follow the level the stage opens (the game page may open another).
    if (stage.mLevel != m_shownLevel) {
        m_shownLevel = stage.mLevel;
        m_levelField = m_exchangeField = stage.mLevel;
    }
    const platform::GuiRect frame = m_gui.GameFrame();
    // For a frame at y 0 that is 1000 high, the panel starts at 600 and is 400 high. Position and
    // size are set every frame, so the panel follows a resized window.
    const float top = frame.y + frame.height * kPanelTop;
    ImGui::SetNextWindowPos(ImVec2(frame.x, top), ImGuiCond_Always);
    ImGui::SetNextWindowSize(ImVec2(frame.width, frame.y + frame.height - top), ImGuiCond_Always);
    char title[64];
    // ImGui takes the window's identity from the part after ###, so it stays the same window when
    // the level number in the title changes.
    std::snprintf(title, sizeof title, "Level editor: level %d###editor", stage.mLevel);
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoSavedSettings;
    // Opaque: the collect area's empty slots are still there underneath.
    ImVec4 background = ImGui::GetStyleColorVec4(ImGuiCol_WindowBg);
    background.w = 1.f;
    ImGui::PushStyleColor(ImGuiCol_WindowBg, background);
    const bool open = ImGui::Begin(title, nullptr, flags);
    ImGui::PopStyleColor();
    if (open) {
        WarningsBlock(stage);
        ActionRow(stage);
        if (ImGui::BeginTabBar("tabs")) {
            if (Tab("Board")) {
                BoardTab(stage);
                ImGui::EndTabItem();
            }
            if (Tab("Ring")) {
                RingTab(stage);
                ImGui::EndTabItem();
            }
            if (Tab("Level")) {
                LevelTab(stage);
                ImGui::EndTabItem();
            }
            ImGui::EndTabBar();
        }
        if (!m_message.empty()) {
            ImGui::Separator();
            ImGui::TextWrapped("%s", m_message.c_str());
        }
    }
    // ImGui wants End after every Begin, even one that returned false; tab bars and tabs are ended
    // only when they opened.
    ImGui::End();
}

// ---------------------------------------------------------------------------------------------------
// Warnings

void EditorPanel::RefreshWarnings(StageScript& stage) {
    // A wait of zero seconds only asks whether the answer is there, so the frame never blocks.
    // get() empties the future, which lets the next check start.
    if (m_pending.valid() && m_pending.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        m_warnings = m_pending.get();
        m_shownKey = m_pendingKey;
        m_haveWarnings = true;
    }
    // While a check runs the countdown stands still, so there is never more than one at a time.
    // Set to 10, it lets the tenth call through.
    if (m_pending.valid() || --m_framesToCheck > 0) return;
    m_framesToCheck = kCheckEvery;
    auto level = std::make_shared<StageData>(stage.EditedLevel());
    // The record as the save would write it; the targets the editor drew for it do not make it new.
    StageData keyed = *level;
    // The stored targets replace the ones in the copy for the comparison only. Left in, targets
    // drawn afresh would change the text and start a check on an untouched board.
    keyed.targetList = stage.mStageData ? stage.mStageData->targetList : std::nullopt;
    std::string key = StageDataToText(keyed);
    // The same text as the last answered level needs no new check. m_haveWarnings lets the first
    // check run before there is any answer to compare with.
    if (key == m_shownKey && m_haveWarnings) return;
    if (stage.mStageData && stage.mStageData->targetList && !stage.mStageData->targetList->empty())
        level->targetList = stage.mStageData->targetList;
    else
        level->targetList.reset();  // drawn with the editor's own seed, so the answer holds still
    m_pendingKey = std::move(key);
    // The thread gets the shared copy and never the stage, so editing can go on meanwhile. A
    // change made during the check gives a different key at the next look and starts another one.
    m_pending = std::async(std::launch::async, [level] { return CheckEditedLevel(*level); });
}

void EditorPanel::WarningsBlock(StageScript& stage) {
    RefreshWarnings(stage);
    // A fixed height, so the buttons under it stay where they are whatever the board's answer says
    // (it scrolls when it says more).
    const float height = ImGui::GetTextLineHeightWithSpacing() * kWarningLines;
    ImGui::BeginChild("##warnings", ImVec2(0.f, height), false);
    if (!m_haveWarnings) {
        ImGui::TextDisabled("Checking the board...");
    } else {
        for (const EditorWarning& w : m_warnings.lines) {
            ImGui::PushStyleColor(ImGuiCol_Text, SeverityColour(w.severity));
            ImGui::TextWrapped("%s", w.text.c_str());
            ImGui::PopStyleColor();
        }
        // The old lines stay up until the new answer arrives, so the block does not go blank after
        // each edit.
        if (m_pending.valid()) ImGui::TextDisabled("(checking the change...)");
    }
    ImGui::EndChild();
}

// ---------------------------------------------------------------------------------------------------
// Tabs

void EditorPanel::BoardTab(StageScript& stage) {
    int column = 0;
    const int perRow = 4;
    // Four buttons share the row with three gaps: 824 pixels with a spacing of 8 gives (824 - 24)
    // / 4 = 200 each.
    const float width = (ImGui::GetContentRegionAvail().x - ImGui::GetStyle().ItemSpacing.x * (perRow - 1)) / perRow;
    for (const ToolInfo& t : kTools) {
        if (column++ % perRow != 0) ImGui::SameLine();
        // Kept from before the button, because a click changes m_tool and the push and pop must
        // agree.
        const bool active = m_tool == t.tool;
        if (active) ImGui::PushStyleColor(ImGuiCol_Button, ImGui::GetStyleColorVec4(ImGuiCol_ButtonActive));
        if (Button(t.label, width)) m_tool = t.tool;
        if (active) ImGui::PopStyleColor();
    }
    for (const ToolInfo& t : kTools) {
        if (t.tool == m_tool) ImGui::TextWrapped("%s", t.help);
    }
    EnBottleType colour = stage.mCurrentPinColor;
    PointControlScript* selected = m_selectedPin.Get();
    // The picker shows the selected pin's own colour, or the colour for new pins when none is
    // selected. A pick changes both, so the next pin added matches.
    if (selected) colour = selected->mType;
    if (ColourCombo("Pin", colour, ImGui::GetContentRegionAvail().x * 0.5f)) {
        stage.mCurrentPinColor = colour;
        if (selected) stage.EditorSetPinColor(selected, colour);
    }
    if (selected) {
        const Vector3 p = selected->transform().position();
        ImGui::Text("Selected pin %d at %.2f, %.2f", selected->mPointIndex, p.x, p.y);
    } else {
        ImGui::TextDisabled("No pin selected");
    }
}

void EditorPanel::RingTab(StageScript& stage) {
    LineControlScript* ring = stage.mCurrentLine.Get();
    if (Button("New ring")) {
        stage.CreateNewCable();
        ring = stage.mCurrentLine.Get();
        // With the tool switched as well, the next taps on the board go straight into the new
        // ring.
        m_tool = Tool::Ring;
    }
    ImGui::SameLine();
    // The button stands first in the condition so that it is drawn even when no pin is selected.
    if (Button("Ring of pin") && m_selectedPin.Get()) {
        const Vector3 at = m_selectedPin.Get()->transform().position();
        // The top ring on the selected pin becomes the one the settings below change.
        LineControlScript* top = nullptr;
        for (LineControlScript* r : stage.EditorRings()) {
            for (const auto& p : r->mPinObjList) {
                PointControlScript* pin = p.Get();
                // Rings are matched by place and not by pin object, since several pin objects can
                // stand on one spot. Only x and y count.
                if (!pin || glm::length(Vector2(pin->transform().position() - at)) >= editor::kSamePinDistance)
                    continue;
                // On equal layers the first ring found stays: layers 2, 5, 5 give the first 5.
                if (!top || r->mPinPutLevel > top->mPinPutLevel) top = r;
            }
        }
        if (top) {
            stage.mCurrentLine = engine::Ref<LineControlScript>(*top);
            ring = top;
        }
    }
    ImGui::SameLine();
    if (Button("Delete ring") && ring) {
        stage.EditorDeleteRing(ring);
        // The stage's reference and the local pointer are both cleared, because the code below
        // reads the ring again in this same frame.
        stage.mCurrentLine = {};
        ring = nullptr;
    }
    if (ring) {
        ImGui::Text("Current ring: %d pins", static_cast<int>(ring->mPinObjList.size()));
        // Copied from the ring every frame, so the fields show the current ring's values. With no
        // ring they keep and edit the stage's own.
        stage.mCurrentLineColor = ring->m_Color;
        stage.mPutLevel = ring->mPinPutLevel;
        stage.mNLevel = ring->mPinTorsionalLevel;
    } else {
        ImGui::TextDisabled("No current ring: New ring, then tap pins");
    }
    bool changed = false;
    const float field = ImGui::GetContentRegionAvail().x * 0.5f;
    changed |= ColourCombo("Colour", stage.mCurrentLineColor, field);
    int put = stage.mPutLevel, twist = stage.mNLevel;
    Labelled("Layer", field);
    if (ImGui::InputInt("##layer", &put)) {
        // Typing 12 gives 9 and stepping down from 0 stays at 0. The input works on a local copy,
        // so the stage never holds a number outside 0 to 9 from here.
        stage.mPutLevel = std::clamp(put, 0, 9);
        changed = true;
    }
    Labelled("Twist", field);
    if (ImGui::InputInt("##twist", &twist)) {
        stage.mNLevel = std::clamp(twist, 0, 9);
        changed = true;
    }
    // Any one change sends all three settings, which is why they were first read from the ring
    // above.
    if (changed && ring) stage.EditorSetRing(ring, stage.mCurrentLineColor, stage.mPutLevel, stage.mNLevel);
}

// What the designer does most, always in reach: save, insert, and back to play.
void EditorPanel::ActionRow(StageScript& stage) {
    const int perRow = 3;
    const float width = (ImGui::GetContentRegionAvail().x - ImGui::GetStyle().ItemSpacing.x * (perRow - 1)) / perRow;
    const std::string number = std::to_string(stage.mLevel);
    // The lambda captures by reference; that holds because Run calls it before returning.
    if (Button("Save", width)) Run(stage, "Saved level " + number, [&] { return stage.SaveLevelDataInEditor(); });
    ImGui::SameLine();
    if (Button("Insert", width))
        Run(stage, "Inserted as level " + number + ", the later ones moved up", [&] { return stage.InsertLevel(); });
    ImGui::SameLine();
    if (Button("Play level", width)) {
        // Back to play through the game page's editor switch, so its caption says so too.
        if (JamPage* page = Page()) page->On_SwitchEditor();
        else stage.mIsInNewEditing = false;
    }
}

void EditorPanel::Run(StageScript& stage, const std::string& done, const std::function<bool()>& operation) {
    // Cleared first, so a message left by an earlier operation is not taken for this one's answer.
    // A message the stage sets now is shown even when the operation succeeded.
    stage.mToolMessage.clear();
    const bool ok = operation();
    // The stage says why it refused; otherwise the panel says what happened.
    if (!stage.mToolMessage.empty()) SetMessage(stage.mToolMessage);
    else SetMessage(ok ? done : std::string("Nothing changed"));
    m_framesToCheck = 0;
}

void EditorPanel::LevelTab(StageScript& stage) {
    const ImGuiStyle& style = ImGui::GetStyle();
    const float field = ImGui::GetContentRegionAvail().x * 0.45f;
    ImGui::SetNextItemWidth(field);
    ImGui::InputInt("##level", &m_levelField);
    // Held in range every frame, so the button below cannot open a number the store does not take.
    m_levelField = std::clamp(m_levelField, LevelStore::MinNumber, LevelStore::MaxNumber);
    ImGui::SameLine();
    if (Button("Open level", ImGui::GetContentRegionAvail().x)) {
        if (JamPage* page = Page()) {
            // Set before Init, so the request is in place when the page starts up. Without a page
            // the stage gets the number and starts the level itself.
            JamPage::RequestedLevel = m_levelField;
            page->Init();
        } else {
            stage.mLevel = m_levelField;
            stage.NewGame();
        }
        m_exchangeField = m_levelField;
        // The selected pin belonged to the board that was just left.
        m_selectedPin = {};
        SetMessage("Opened level " + std::to_string(m_levelField));
    }

    ImGui::SetNextItemWidth(field);
    ImGui::InputInt("##exchange", &m_exchangeField);
    m_exchangeField = std::clamp(m_exchangeField, LevelStore::MinNumber, LevelStore::MaxNumber);
    ImGui::SameLine();
    if (Button("Exchange with", ImGui::GetContentRegionAvail().x)) {
        const std::string other = std::to_string(m_exchangeField);
        // The number goes over as text, already held to the store's range.
        Run(stage, "Exchanged with level " + other + "; it opens in a second", [&] { return stage.ExchangeLevel(other); });
    }

    const int perRow = 2;
    const float width = (ImGui::GetContentRegionAvail().x - style.ItemSpacing.x * (perRow - 1)) / perRow;
    const std::string number = std::to_string(stage.mLevel);
    if (Button("Generate board", width)) {
        Run(stage, "Generated a board, saved as level " + number, [&] { return stage.GenerateLevel3(); });
        // The selection is dropped whatever the operation returned, as its pin may belong to the
        // replaced board.
        m_selectedPin = {};
    }
    ImGui::SameLine();
    if (Button("Colours", width)) Run(stage, "Rings coloured to fit the targets", [&] { return stage.GenerateColor(); });
    if (Button("Targets from pins", width))
        Run(stage, "Targets from the pins' colours, saved", [&] { return stage.GenerateNewTarget(); });
    ImGui::SameLine();
    if (Button("Random targets", width)) Run(stage, "New random targets", [&] {
            stage.OnCalculateTargetClick();
            // The call's outcome is not looked at here, so the panel reports new targets unless
            // the stage left a message of its own.
            return true;
        });
}

}  // namespace app
