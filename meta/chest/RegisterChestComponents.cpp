#include "meta/chest/RegisterChestComponents.h"

#include "engine/resources/ComponentRegistry.h"
#include "meta/chest/GetRewardPage.h"
#include "meta/chest/OpenChestPage.h"

using namespace engine::registration;

void RegisterChestComponents() {
    REGISTER_COMPONENT(OpenChestPage, Inherit<UIPage>(),
                       Field("m_chestRoot", &OpenChestPage::m_chestRoot),
                       Field("m_grid", &OpenChestPage::m_grid),
                       Field("m_openEffect", &OpenChestPage::m_openEffect),
                       Field("m_targetRect", &OpenChestPage::m_targetRect),
                       Field("m_greatText", &OpenChestPage::m_greatText),
                       Field("m_unit", &OpenChestPage::m_unit),
                       Field("m_itemUnitScale", &OpenChestPage::m_itemUnitScale));
    REGISTER_COMPONENT(GetRewardPage, Inherit<UIPage>(),
                       Field("m_mask", &GetRewardPage::m_mask),
                       Field("m_itemParent", &GetRewardPage::m_itemParent),
                       Field("m_bottomText", &GetRewardPage::m_bottomText),
                       Field("m_titleText", &GetRewardPage::m_titleText));
}
