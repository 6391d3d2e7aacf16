#include "puzzle/tools/CollectRun.h"

#include "puzzle/collect/JamCollectTypes.h"

CollectStart CollectStart::ForLevel(std::vector<std::vector<int>> targets, int boxCount) {
    CollectStart start;
    start.boxes.assign(static_cast<std::size_t>(std::max(boxCount, 0)), static_cast<int>(JamCollectBoxType::Empty));
    start.targets = std::move(targets);
    return start;
}

CollectStart CollectStart::FromModel(const JamCollectModel& model) {
    CollectStart start;
    start.boxes = *model.BoxList();
    start.targets.push_back(model.CurrentTpId(0));
    for (const auto& e : model.Transporter(0).Entries()) {
        if (e.filled) start.loaded.push_back(e.colour);
    }
    if (!model.NextTpId().empty()) start.targets.push_back(model.NextTpId());
    for (const auto& t : model.QueuedTargets()) start.targets.push_back(t);
    return start;
}

CollectRun::CollectRun(const CollectStart& start)
    : m_boxes(std::make_shared<std::vector<int>>(start.boxes)), m_model(std::make_unique<JamCollectModel>(m_boxes)) {
    m_model->NewGame(start.targets);
    // Loaded slots are always the lowest open ones of their colour, so loading the colours again in
    // any order fills the same slots.
    for (int colour : start.loaded) {
        int slot = -1;
        m_model->CheckIsUpload(colour, 0, slot);
    }
    if (m_model->IsTpEmpty(0)) m_state = State::Won;  // nothing to load: no transporter ever comes
}

int CollectRun::BoxesOccupied() const {
    int n = 0;
    for (int v : *m_boxes) n += v >= 0 ? 1 : 0;
    return n;
}

std::vector<int> CollectRun::StillNeeded() const {
    std::vector<int> need;
    auto add = [&](int colour) {
        if (colour < 0) return;
        if (static_cast<std::size_t>(colour) >= need.size()) need.resize(static_cast<std::size_t>(colour) + 1, 0);
        ++need[static_cast<std::size_t>(colour)];
    };
    for (const auto& e : m_model->Transporter(0).Entries()) {
        if (!e.filled) add(e.colour);
    }
    for (int c : m_model->NextTpId()) add(c);
    for (const auto& t : m_model->QueuedTargets()) {
        for (int c : t) add(c);
    }
    return need;
}

CollectRun::State CollectRun::Feed(int colour) {
    if (m_state != State::Playing) return m_state;
    int slot = -1;
    if (m_model->CheckIsUpload(colour, 0, slot)) {
        Depart();
        return m_state;
    }
    if (m_model->CheckIsFull()) {
        m_state = State::Lost;  // no box to put it in (the area waits for one that never frees)
        return m_state;
    }
    m_model->Collect(colour);
    if (m_model->CheckIsFull()) m_state = State::Lost;
    return m_state;
}

void CollectRun::Depart() {
    // A full transporter leaves; the waiting one arrives and loads from the boxes, which may fill it
    // and send it off in turn.
    while (m_model->TryTransport(0)) {
        ++m_departures;
        if (m_model->IsTpEmpty(0)) {
            m_state = State::Won;
            return;
        }
        m_model->ResetTransporter(0, false);
        std::vector<int> boxes, slots;
        const bool moved = m_model->TryUpload(boxes, slots, 0);
        if (!moved) {
            if (m_model->CheckIsFull()) m_state = State::Lost;
            return;
        }
    }
}

CollectRun::State CollectRun::BoardEmpty() {
    if (m_state == State::Playing) m_state = State::Lost;
    return m_state;
}
