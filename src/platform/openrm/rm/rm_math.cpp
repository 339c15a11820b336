// Vertex and matrix arithmetic and the arc ball (row vectors: p * M).

#include "rm.h"

#include <cmath>
#include <cstring>

// Writes a minus b, one component at a time. Any null pointer returns RM_WHACKED and leaves r
// untouched. The result is built in a temporary, so r may be a or b.
RMenum rmVertex3DDiff(const RMvertex3D* a, const RMvertex3D* b, RMvertex3D* r) {
  if (!a || !b || !r) return RM_WHACKED;
  RMvertex3D d{a->x - b->x, a->y - b->y, a->z - b->z};
  *r = d;
  return RM_CHILL;
}

// Same rule as the difference: a null pointer fails and writes nothing, and r may alias either
// input.
RMenum rmVertex3DSum(const RMvertex3D* a, const RMvertex3D* b, RMvertex3D* r) {
  if (!a || !b || !r) return RM_WHACKED;
  RMvertex3D s{a->x + b->x, a->y + b->y, a->z + b->z};
  *r = s;
  return RM_CHILL;
}

RMenum rmVertex3DCross(const RMvertex3D* a, const RMvertex3D* b, RMvertex3D* r) {
  if (!a || !b || !r) return RM_WHACKED;
  // Through a temporary, so the result may alias an argument.
  RMvertex3D c{a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z, a->x * b->y - a->y * b->x};
  *r = c;
  return RM_CHILL;
}

// Sums in double before returning. A null pointer gives 0.0, the same value as two perpendicular
// vectors, so callers cannot tell the two cases apart.
double rmVertex3DDot(const RMvertex3D* a, const RMvertex3D* b) {
  if (!a || !b) return 0.0;
  return double(a->x) * b->x + double(a->y) * b->y + double(a->z) * b->z;
}

// Square root of the vector's dot with itself, so a null vector also reads as length 0.0.
double rmVertex3DMag(const RMvertex3D* a) {
  if (!a) return 0.0;
  return std::sqrt(rmVertex3DDot(a, a));
}

RMenum rmVertex3DMagNormalize(RMvertex3D* a, double* magnitude) {
  if (!a) return RM_WHACKED;
  const double m = rmVertex3DMag(a);
  if (magnitude) *magnitude = m;
  // A zero, NaN or infinite length fails and leaves a unchanged, though the length was already
  // reported. For example, (3,4,0) has length 5 and becomes (0.6,0.8,0).
  if (!(m > 0.0) || !std::isfinite(m)) return RM_WHACKED;
  a->x = float(a->x / m);
  a->y = float(a->y / m);
  a->z = float(a->z / m);
  return RM_CHILL;
}

RMenum rmVertex3DNormalize(RMvertex3D* a) { return rmVertex3DMagNormalize(a, nullptr); }

RMenum rmMatrixIdentity(RMmatrix* m) {
  if (!m) return RM_WHACKED;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) m->m[i][j] = i == j ? 1.0f : 0.0f;
  return RM_CHILL;
}

RMenum rmMatrixCopy(RMmatrix* dst, const RMmatrix* src) {
  if (!dst || !src) return RM_WHACKED;
  // memmove rather than memcpy, so dst and src may be the same matrix.
  std::memmove(dst, src, sizeof(RMmatrix));
  return RM_CHILL;
}

// Rows and columns are valid from 0 to 3 inclusive.
static bool in_range(int row, int col) { return row >= 0 && row < 4 && col >= 0 && col < 4; }

RMenum rmMatrixSetValue(RMmatrix* m, int row, int col, float value) {
  if (!m || !in_range(row, col)) return RM_WHACKED;
  m->m[row][col] = value;
  return RM_CHILL;
}

float rmMatrixGetValue(const RMmatrix* m, int row, int col) {
  // A null matrix or an index out of range returns 0.0f, which cannot be told from a stored zero.
  if (!m || !in_range(row, col)) return 0.0f;
  return m->m[row][col];
}

// Computes r = a * b with sums in double. With row vectors (p * M), applying r means applying a
// first and then b. The result goes through t, so r may alias a or b.
RMenum rmMatrixMultiply(const RMmatrix* a, const RMmatrix* b, RMmatrix* r) {
  if (!a || !b || !r) return RM_WHACKED;
  RMmatrix t;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      double s = 0.0;
      for (int k = 0; k < 4; ++k) s += double(a->m[i][k]) * b->m[k][j];
      t.m[i][j] = float(s);
    }
  *r = t;
  return RM_CHILL;
}

// Copies through t so that src and dst may be the same matrix.
RMenum rmMatrixTranspose(const RMmatrix* src, RMmatrix* dst) {
  if (!src || !dst) return RM_WHACKED;
  RMmatrix t;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) t.m[i][j] = src->m[j][i];
  *dst = t;
  return RM_CHILL;
}

RMenum rmMatrixInverse(const RMmatrix* src, RMmatrix* dst) {
  if (!src || !dst) return RM_WHACKED;
  // Gauss-Jordan with partial pivoting in double precision.
  double a[4][8];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      a[i][j] = src->m[i][j];
      a[i][j + 4] = i == j ? 1.0 : 0.0;
    }
  for (int c = 0; c < 4; ++c) {
    int pivot = c;
    for (int r = c + 1; r < 4; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
    // A pivot below 1e-12 counts as singular, for example a matrix with a zero column. The
    // function returns before dst is written, so dst keeps its old value.
    if (std::fabs(a[pivot][c]) < 1e-12) return RM_WHACKED;
    if (pivot != c)
      for (int j = 0; j < 8; ++j) std::swap(a[c][j], a[pivot][j]);
    const double p = a[c][c];
    for (int j = 0; j < 8; ++j) a[c][j] /= p;
    for (int r = 0; r < 4; ++r)
      if (r != c) {
        const double f = a[r][c];
        for (int j = 0; j < 8; ++j) a[r][j] -= f * a[c][j];
      }
  }
  // The copy happens only after the whole reduction succeeds, and src is read only at the start,
  // so dst may alias src.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) dst->m[i][j] = float(a[i][j + 4]);
  return RM_CHILL;
}

// Treats s as (x, y, z, 1), with row 3 as the translation. The fourth column is ignored, so there
// is no perspective divide. For example, (1,2,3) with the identity and row 3 = (10,0,0) gives
// (11,2,3).
RMenum rmPointMatrixTransform(const RMvertex3D* s, const RMmatrix* m, RMvertex3D* d) {
  if (!s || !m || !d) return RM_WHACKED;
  RMvertex3D r;
  r.x = s->x * m->m[0][0] + s->y * m->m[1][0] + s->z * m->m[2][0] + m->m[3][0];
  r.y = s->x * m->m[0][1] + s->y * m->m[1][1] + s->z * m->m[2][1] + m->m[3][1];
  r.z = s->x * m->m[0][2] + s->y * m->m[1][2] + s->z * m->m[2][2] + m->m[3][2];
  *d = r;
  return RM_CHILL;
}

// A window point on the arc-ball sphere of radius 1: inside the unit circle it lies on the front
// hemisphere, outside on the rim.
static void arc_ball_point(float x, float y, double p[3]) {
  const double r2 = double(x) * x + double(y) * y;
  if (r2 <= 1.0) {
    p[0] = x;
    p[1] = y;
    p[2] = std::sqrt(1.0 - r2);
  } else {
    // A point outside the circle is pulled onto the rim. For example, (3,4) becomes (0.6,0.8,0).
    const double r = std::sqrt(r2);
    p[0] = x / r;
    p[1] = y / r;
    p[2] = 0.0;
  }
}

// result is set to the identity first, so every early return leaves no turn and the translation
// row is zero. Only the upper 3×3 block is written after that.
void rmauxArcBall(const float* x1, const float* y1, const float* x2, const float* y2, RMmatrix* result) {
  if (!result) return;
  rmMatrixIdentity(result);
  if (!x1 || !y1 || !x2 || !y2) return;
  double a[3], b[3];
  arc_ball_point(*x1, *y1, a);
  arc_ball_point(*x2, *y2, b);
  // Both points are unit vectors, so the length of a × b is the sine of the angle between them and
  // a · b is its cosine.
  double axis[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  const double s = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
  const double c = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
  if (!(s > 1e-12)) return;  // same point (or opposite points, where no axis is defined): no turn
  for (double& v : axis) v /= s;
  // Rodrigues' rotation by the angle between a and b (sin s, cos c) about the axis, written for
  // row vectors so that a * M = b.
  const double t = 1.0 - c;
  const double x = axis[0], y = axis[1], z = axis[2];
  const double col[3][3] = {{t * x * x + c, t * x * y - s * z, t * x * z + s * y},
                            {t * x * y + s * z, t * y * y + c, t * y * z - s * x},
                            {t * x * z - s * y, t * y * z + s * x, t * z * z + c}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) result->m[i][j] = float(col[j][i]);
}
