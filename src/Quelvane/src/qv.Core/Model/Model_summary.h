#ifndef QV_MODEL_MODEL_SUMMARY_H
#define QV_MODEL_MODEL_SUMMARY_H

namespace QV {

class Model;
class Project;
class Text;

// Appends a short HTML description of the model: file, boundary conditions, cell, force field,
// mass, counts, and one row per kind of molecule (formula, count, mass, mean charge).
void model_summary_html(Text& out, Model& model);
// The same for the project's current model; nothing when the project holds no model.
void model_summary_html(Text& out, Project& project);

}  // namespace QV

#endif
