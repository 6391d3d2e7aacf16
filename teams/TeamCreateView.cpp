/*
 * Builds the create dialog under this tab when the tab is enabled and holds on to it; if the
 * prefab or its component is missing, m_dlg stays empty and the next enable tries again.
 */
#include "teams/TeamCreateView.h"

#include "engine/core/GameObject.h"

using namespace engine;

void TeamCreateView::OnEnable() {
    if (m_dlg) return;
    GameObject* go = UIPage::CreateFromPrefab("TeamCreateDialog", false, &transform());
    auto* dlg = go ? go->GetComponent<TeamModifyDialog>() : nullptr;
    if (!dlg) return;
    dlg->AttachTo(&transform());
    m_dlg = dlg;
}
