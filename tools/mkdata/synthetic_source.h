#pragma once

#include "mkdata/source_model.h"

namespace qla::mkdata {

// A made-up data set of `products` products (1..60000) with name, class and section-text sizes
// and an interaction density like those of a full drug reference, for benchmarks. The same seed
// gives the same data set.
SourceData MakeSyntheticSource(int products, unsigned seed);

} // namespace qla::mkdata
