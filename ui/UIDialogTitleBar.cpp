/*
 * Toggles the close button's whole object, not just its picture.
 */
#include "ui/UIDialogTitleBar.h"

#include "engine/core/GameObject.h"

void UIDialogTitleBar::ShowX(bool visible) {
    if (engine::Button* x = m_btnX.Get()) x->gameObject().SetActive(visible);
}
