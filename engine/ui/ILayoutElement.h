// The roles a component can play in automatic layout. Layout runs in two passes per axis (across, then
// up), each bottom-up for sizes and top-down for placement: every ILayoutElement on an object first
// works out its sizes (CalculateLayoutInput), then every ILayoutController places and sizes its
// children or its own rectangle (SetLayout). Axis 0 is horizontal, 1 vertical.
#pragma once

namespace engine {

class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    // Called on children before their parents, so a group can add up what its children report.
    virtual void CalculateLayoutInput(int axis) { (void)axis; }
    // A negative value says "no opinion"; a higher priority wins over a lower one.
    virtual float minSize(int axis) const = 0;
    virtual float preferredSize(int axis) const = 0;
    virtual float flexibleSize(int axis) const = 0;
    virtual int layoutPriority() const { return 0; }
};

class ILayoutController {
public:
    virtual ~ILayoutController() = default;
    // Called on parents before their children.
    virtual void SetLayout(int axis) = 0;
};

// An element that asks its parent's layout group to leave it alone.
class ILayoutIgnorer {
public:
    virtual ~ILayoutIgnorer() = default;
    virtual bool ignoreLayout() const = 0;
};

}  // namespace engine
