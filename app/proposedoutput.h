#pragma once

#include <QString>

#include <string>

namespace zelto {

// The extension of the kind that File > Save proposes for an input with
// the type tag inputTag: the other kind, a binary image for a tape and a
// tape for anything else.
QString OtherKindSuffix(const std::string& inputTag);

// The input's name with suffix in place of its extension, in the input's
// folder: the output Save proposes.
QString ProposedOutputName(const QString& input, const QString& suffix);

}  // namespace zelto
