#pragma once

namespace tide {

// Nodes that show a text: the system-font and bitmap-font labels.
class TDLabelProtocol {
public:
    virtual ~TDLabelProtocol() = default;

    // UTF-8; null counts as empty.
    virtual void setString(const char* text) = 0;
    // The text as last set, valid while the label lives and its text is unchanged.
    virtual const char* getString() const = 0;
};

}  // namespace tide
