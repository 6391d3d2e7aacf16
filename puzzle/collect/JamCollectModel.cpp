/*
 * Moves rings between the shared box list, up to two current transporters, one waiting target and
 * a queue of further targets. A ring enters through CheckIsUpload, which fills a slot directly, or
 * through Collect, which parks it in a box until TryUpload pulls it out. When a transporter is
 * full, TryTransport marks it departing and shifts the targets forward; ResetTransporter has to
 * clear that mark before the same transporter can depart again.
 */
#include "puzzle/collect/JamCollectModel.h"

#include "shell/DebugLog.h"

#include <string>
#include <utility>

namespace {

constexpr const char* LogModule = "JamCollectModel";
constexpr int EmptyBox = static_cast<int>(JamCollectBoxType::Empty);

} // namespace

JamCollectModel::JamCollectModel(std::shared_ptr<std::vector<int>> boxList) : m_boxList(std::move(boxList)) {
    // After this check m_boxList is never null, which is why the other methods dereference it
    // without testing.
    if (!m_boxList) {
        DebugLog::LogError("no box list given; starting with no boxes", LogModule);
        m_boxList = std::make_shared<std::vector<int>>();
    }
}

bool JamCollectModel::CheckIndex(int index, const char* operation) const {
    if (index >= 0 && index < TransporterCount) {
        return true;
    }
    DebugLog::LogError(std::string(operation) + ": no transporter " + std::to_string(index), LogModule);
    return false;
}

std::vector<int> JamCollectModel::GetNextTpId() {
    // An empty list stands for "no target left"; it can be passed to SetCurrentTpID, which then
    // makes no slots.
    if (m_tpList.empty()) {
        return {};
    }
    std::vector<int> target = std::move(m_tpList.front());
    m_tpList.pop_front();
    return target;
}

void JamCollectModel::NewGame(const std::vector<std::vector<int>>& colorList) {
    // Replaces whatever the last game left queued. The two pops below depend on their order: first
    // the current target, then the waiting one.
    m_tpList.assign(colorList.begin(), colorList.end());
    m_currentTp[0].SetCurrentTpID(GetNextTpId());
    m_nextTpIdList = GetNextTpId();
}

int JamCollectModel::Collect(int bottleId) {
    if (bottleId < 0) {
        DebugLog::LogError("Collect: " + std::to_string(bottleId) + " is not a colour id", LogModule);
        return static_cast<int>(JamCollectResult::Error);
    }
    std::vector<int>& boxes = *m_boxList;
    for (size_t i = 0; i < boxes.size(); ++i) {
        // Only the exact Empty value matches, so a locked box is passed over just like one that
        // holds a ring.
        if (boxes[i] == EmptyBox) {
            boxes[i] = bottleId;
            return static_cast<int>(i);
        }
    }
    // The area only collects while a box is empty, so this means the two have drifted apart.
    DebugLog::LogWarning("full but not fail?", LogModule);
    return static_cast<int>(JamCollectResult::Error);
}

bool JamCollectModel::CheckIsUpload(int id, int index, int& slot) {
    slot = -1;
    if (!CheckIndex(index, "CheckIsUpload")) {
        return false;
    }
    TpData& tp = m_currentTp[index];
    slot = tp.GetNullIndex(id);
    if (slot < 0) {
        return false;
    }
    tp.SetTpID(id, slot);
    return true;
}

bool JamCollectModel::TryUpload(std::vector<int>& uploadedList, std::vector<int>& uploadedIndexList, int iIndex) {
    uploadedList.clear();
    uploadedIndexList.clear();
    if (!CheckIndex(iIndex, "TryUpload")) {
        return false;
    }
    TpData& tp = m_currentTp[iIndex];
    std::vector<int>& boxes = *m_boxList;
    // With target {2, 2, 5} and boxes {5, -1, 2, 2}, box 0 goes to slot 2, box 2 to slot 0 and box
    // 3 to slot 1, so the lists become {0, 2, 3} and {2, 0, 1}.
    for (size_t i = 0; i < boxes.size(); ++i) {
        const int value = boxes[i];
        if (value < 0) {
            continue; // empty and locked boxes hold no ring
        }
        const int slot = tp.GetNullIndex(value);
        if (slot < 0) {
            continue;
        }
        // Marked at once, so a second box of the same colour goes to the next slot of that colour.
        boxes[i] = EmptyBox;
        tp.SetTpID(value, slot);
        uploadedList.push_back(static_cast<int>(i));
        uploadedIndexList.push_back(slot);
    }
    return !uploadedList.empty();
}

bool JamCollectModel::TryTransport(int index) {
    if (!CheckIndex(index, "TryTransport")) {
        return false;
    }
    TpData& tp = m_currentTp[index];
    if (tp.isTransmission || !tp.IsFull()) {
        return false;
    }
    // Held aside until the end, because the waiting target must be handed to a transporter before
    // it is replaced. With B waiting and C, D queued, a departing transporter 0 gets B, C waits
    // and D stays queued.
    std::vector<int> popped = GetNextTpId();
    if (index == 0) {
        m_currentTp[0].SetCurrentTpID(m_nextTpIdList);
        // The flag sits on a transporter that already holds its new target, so rings can be loaded
        // during the departure while a second departure is refused.
        m_currentTp[0].isTransmission = true;
    } else if (!m_nextTpIdList.empty()) {
        // The left transporter moves over with its partial load; the left place takes the waiting target.
        m_currentTp[1].SetData(m_currentTp[0]);
        m_currentTp[0].SetCurrentTpID(m_nextTpIdList);
        m_currentTp[1].isTransmission = true;
    }
    m_nextTpIdList = std::move(popped);
    return true;
}

void JamCollectModel::ResetTransporter(int index, bool isLastTime) {
    if (!CheckIndex(index, "ResetTransporter")) {
        return;
    }
    if (index == 0 || isLastTime) {
        m_currentTp[index].isTransmission = false;
        return;
    }
    // The left flag has to be read before the next line clears it.
    m_currentTp[index].isTransmission = m_currentTp[index - 1].isTransmission;
    m_currentTp[index - 1].isTransmission = false;
}

void JamCollectModel::Clear(int index) {
    if (!CheckIndex(index, "Clear")) {
        return;
    }
    m_currentTp[index].Clear();
}

void JamCollectModel::SetDoubleTransporter() {
    // The left load must be copied before the next line overwrites it; its filled marks go along,
    // its departure flag does not.
    m_currentTp[1].SetData(m_currentTp[0]);
    m_currentTp[0].SetCurrentTpID(m_nextTpIdList);
    m_nextTpIdList = GetNextTpId();
}

bool JamCollectModel::CheckIsFull() const {
    // A list with no boxes at all also counts as full.
    for (const int value : *m_boxList) {
        if (value == EmptyBox) {
            return false;
        }
    }
    return true;
}

void JamCollectModel::AddNewBox() {
    m_boxList->push_back(EmptyBox);
}

int JamCollectModel::GetBoxNum() const {
    return static_cast<int>(m_boxList->size());
}

bool JamCollectModel::IsTpEmpty(int index) const {
    if (!CheckIndex(index, "IsTpEmpty")) {
        return true;
    }
    return m_currentTp[index].IsEmpty();
}

std::vector<int> JamCollectModel::CurrentTpId(int index) const {
    if (!CheckIndex(index, "CurrentTpId")) {
        return {};
    }
    return m_currentTp[index].GetTpIDList();
}

int JamCollectModel::GetCurrentTpNullID(int index) const {
    if (!CheckIndex(index, "GetCurrentTpNullID")) {
        return -1;
    }
    return m_currentTp[index].GetNullId();
}

const TpData& JamCollectModel::Transporter(int index) const {
    if (!CheckIndex(index, "Transporter")) {
        // Static because the caller receives a reference that must outlive this call.
        static const TpData none;
        return none;
    }
    return m_currentTp[index];
}
