#pragma once
// Makes the dataset layer's classes known to stored definitions: creatable
// by class name, with their properties, references and events. Runs when the
// library loads; calling it again does no harm.

namespace db {

void RegisterDataClasses();

} // namespace db
