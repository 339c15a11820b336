#ifndef QV_GEOMETRY_TRANSFORMATION_H
#define QV_GEOMETRY_TRANSFORMATION_H

// A map of coordinate triples onto coordinate triples.
class Transformation {
 public:
  // Replaces (x, y, z) by its image.
  virtual void apply(double& x, double& y, double& z) const = 0;
  virtual void set_identity() = 0;
  virtual ~Transformation() = default;
};

#endif
