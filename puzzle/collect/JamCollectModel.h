#pragma once

#include "puzzle/collect/JamCollectTypes.h"
#include "puzzle/collect/TpData.h"

#include <array>
#include <deque>
#include <memory>
#include <vector>

// The bookkeeping behind the collect area: what lies in each waiting box, what each current
// transporter still needs, which target waits next and which are still queued. No display and no
// timing: the collect area asks, animates what this decides and raises win and loss itself.
//
// Transporter 0 is the one every level starts with; transporter 1 is used only after the double
// transporter booster. A transporter index other than 0 or 1 is refused with an error line.
class JamCollectModel {
public:
    static constexpr int TransporterCount = 2;

    // The box list is the collect area's own: both sides see every change the other makes.
    // A missing list is replaced by an empty one (with an error line).
    explicit JamCollectModel(std::shared_ptr<std::vector<int>> boxList);

    // Queue the level's targets in order; transporter 0 takes the first, the second waits next.
    // Transporter 1 is left as it is.
    void NewGame(const std::vector<std::vector<int>>& colorList);

    // Puts the ring in the leftmost empty box and returns that box's index, or Error (-3) with the
    // warning "full but not fail?" when no box is empty. A negative id is no ring at all: Error.
    int Collect(int bottleId);

    // Offers a ring straight to transporter `index`: fills its first unfilled slot needing `id`.
    // slot is that slot, or -1 when none takes it.
    bool CheckIsUpload(int id, int index, int& slot);

    // Moves every box ring that transporter iIndex still needs into it, boxes left to right, each into
    // the lowest free slot of its colour. The lists receive the box indexes (ascending) and the slots,
    // pairwise. True when anything moved.
    bool TryUpload(std::vector<int>& uploadedList, std::vector<int>& uploadedIndexList, int iIndex);

    // Declares transporter `index` departing when it is full and not already departing, and moves the
    // targets along. With two transporters a departing right one (1) takes over the left one's load and
    // the left one takes the waiting target.
    bool TryTransport(int index);

    // Ends a departure. The flag moves right with the load unless this was the last one of a pair.
    void ResetTransporter(int index, bool isLastTime);

    // Empties transporter `index`.
    void Clear(int index);

    // Opens transporter 1 with transporter 0's load; transporter 0 takes the waiting target.
    void SetDoubleTransporter();

    // True when no box is empty; locked boxes count as occupied.
    bool CheckIsFull() const;
    void AddNewBox();
    int GetBoxNum() const;

    bool IsTpEmpty(int index) const;
    std::vector<int> CurrentTpId(int index) const;
    int GetCurrentTpNullID(int index) const;
    const std::vector<int>& NextTpId() const { return m_nextTpIdList; }

    // For the collect area's views and for tests.
    const TpData& Transporter(int index) const;
    const std::deque<std::vector<int>>& QueuedTargets() const { return m_tpList; }
    const std::shared_ptr<std::vector<int>>& BoxList() const { return m_boxList; }

private:
    std::vector<int> GetNextTpId();
    bool CheckIndex(int index, const char* operation) const;

    std::shared_ptr<std::vector<int>> m_boxList;
    std::deque<std::vector<int>> m_tpList;
    std::vector<int> m_nextTpIdList;
    std::array<TpData, TransporterCount> m_currentTp;
};
