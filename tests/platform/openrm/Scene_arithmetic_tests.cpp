// Vertex, matrix and arc-ball arithmetic of the scene-graph kit, against hand computations.
#include <rm/rm.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Copies nested rows into m[i][j], row i and column j. Its one caller passes four rows of four, so
// all sixteen entries are set.
RMmatrix matrix(std::initializer_list<std::initializer_list<float>> rows) {
  RMmatrix m;
  int i = 0;
  for (const auto& row : rows) {
    int j = 0;
    for (float v : row) m.m[i][j++] = v;
    ++i;
  }
  return m;
}

// The default tolerance fits the exact small values of most tests. The arc-ball tests pass 1e-5,
// since their values come through square roots.
void expect_vertex(const RMvertex3D& v, float x, float y, float z, float tolerance = 1e-6f) {
  EXPECT_NEAR(v.x, x, tolerance);
  EXPECT_NEAR(v.y, y, tolerance);
  EXPECT_NEAR(v.z, z, tolerance);
}

TEST(Scene_arithmetic, vertex_operations_follow_their_argument_order) {
  const RMvertex3D a{1, 2, 3}, b{4, -5, 6};
  RMvertex3D r;
  ASSERT_EQ(rmVertex3DDiff(&a, &b, &r), RM_CHILL);
  // Diff gives a minus b: (1 - 4, 2 + 5, 3 - 6) = (-3, 7, -3).
  expect_vertex(r, -3, 7, -3);
  ASSERT_EQ(rmVertex3DSum(&a, &b, &r), RM_CHILL);
  expect_vertex(r, 5, -3, 9);
  ASSERT_EQ(rmVertex3DCross(&a, &b, &r), RM_CHILL);  // (2*6 - 3*-5, 3*4 - 1*6, 1*-5 - 2*4)
  expect_vertex(r, 27, 6, -13);
  EXPECT_DOUBLE_EQ(rmVertex3DDot(&a, &b), 4 - 10 + 18);
  EXPECT_DOUBLE_EQ(rmVertex3DMag(&a), std::sqrt(14.0));

  // The result may be one of the arguments.
  RMvertex3D x{1, 0, 0}, y{0, 1, 0};
  // x is both an input and the output, so the expected (0, 0, 1) = x × y shows that the inputs
  // were read before x was overwritten.
  rmVertex3DCross(&x, &y, &x);
  expect_vertex(x, 0, 0, 1);
}

TEST(Scene_arithmetic, normalising_reports_the_length_and_refuses_a_zero_vector) {
  RMvertex3D v{3, 0, 4};
  double length = 0;
  // (3, 0, 4) has length 5, so dividing each part by 5 gives (0.6, 0, 0.8).
  ASSERT_EQ(rmVertex3DMagNormalize(&v, &length), RM_CHILL);
  EXPECT_DOUBLE_EQ(length, 5.0);
  expect_vertex(v, 0.6f, 0, 0.8f);

  RMvertex3D zero{0, 0, 0};
  EXPECT_EQ(rmVertex3DNormalize(&zero), RM_WHACKED);
  expect_vertex(zero, 0, 0, 0);  // never NaN
  EXPECT_EQ(rmVertex3DNormalize(nullptr), RM_WHACKED);
}

TEST(Scene_arithmetic, matrices_act_on_row_vectors_and_multiply_left_first) {
  // R turns x into y (a quarter turn about z), T moves by (10, 0, 0).
  RMmatrix R, T;
  rmMatrixIdentity(&R);
  // R's rows become (0, 1, 0, 0) and (-1, 0, 0, 0). A row vector (1, 0, 0, 1) times R picks row 0
  // and gives (0, 1, 0).
  rmMatrixSetValue(&R, 0, 0, 0);
  rmMatrixSetValue(&R, 0, 1, 1);
  rmMatrixSetValue(&R, 1, 0, -1);
  rmMatrixSetValue(&R, 1, 1, 0);
  rmMatrixIdentity(&T);
  // Row 3 holds the translation, which a point's w = 1 adds in.
  rmMatrixSetValue(&T, 3, 0, 10);

  const RMvertex3D x{1, 0, 0};
  RMvertex3D r;
  RMmatrix RT;
  rmMatrixMultiply(&R, &T, &RT);  // turn, then move
  rmPointMatrixTransform(&x, &RT, &r);
  // x·R = (0, 1, 0), and adding 10 in x gives (10, 1, 0).
  expect_vertex(r, 10, 1, 0);
  RMmatrix TR;
  rmMatrixMultiply(&T, &R, &TR);  // move, then turn
  rmPointMatrixTransform(&x, &TR, &r);
  // x + 10 = (11, 0, 0), which R turns to (0, 11, 0).
  expect_vertex(r, 0, 11, 0);

  // The transpose of a turn is its inverse on directions (its translation drops out).
  RMmatrix back;
  rmMatrixTranspose(&RT, &back);
  const RMvertex3D y{0, 1, 0};
  rmPointMatrixTransform(&y, &back, &r);
  expect_vertex(r, 1, 0, 0);

  // Rows and columns run from 0 to 3, so row 4 and column -1 are refused.
  EXPECT_EQ(rmMatrixSetValue(&R, 4, 0, 1), RM_WHACKED);
  EXPECT_EQ(rmMatrixSetValue(&R, 0, -1, 1), RM_WHACKED);
}

TEST(Scene_arithmetic, inverse_undoes_an_affine_matrix_and_refuses_a_singular_one) {
  // Scales x by 2, mixes y and z with factors 3 and -1, and translates by (5, 6, 7). Its 3 x 3
  // part has a nonzero determinant, so the inverse exists.
  const RMmatrix m = matrix({{2, 0, 0, 0}, {0, 0, 3, 0}, {0, -1, 0, 0}, {5, 6, 7, 1}});
  RMmatrix inverse, product;
  ASSERT_EQ(rmMatrixInverse(&m, &inverse), RM_CHILL);
  rmMatrixMultiply(&m, &inverse, &product);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(product.m[i][j], i == j ? 1.0f : 0.0f, 1e-6f) << i << j;

  RMmatrix flat = m;
  // A zero row makes the determinant zero.
  for (int j = 0; j < 4; ++j) flat.m[2][j] = 0;
  RMmatrix untouched = inverse;
  EXPECT_EQ(rmMatrixInverse(&flat, &untouched), RM_WHACKED);
  // On failure the output keeps its earlier contents, here the 0.5 from inverting the 2.
  EXPECT_EQ(untouched.m[0][0], inverse.m[0][0]);
}

// A rotation times its transpose is the identity on the upper 3 x 3, and its row 3 carries no
// translation.
void expect_rotation(const RMmatrix& m) {
  RMmatrix t, p;
  rmMatrixTranspose(&m, &t);
  rmMatrixMultiply(&m, &t, &p);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(p.m[i][j], i == j ? 1.0f : 0.0f, 1e-5f);
  EXPECT_EQ(m.m[3][0], 0.0f);
  EXPECT_EQ(m.m[3][1], 0.0f);
  EXPECT_EQ(m.m[3][2], 0.0f);
}

TEST(Scene_arithmetic, arc_ball_turns_the_first_sphere_point_onto_the_second) {
  struct Case {
    float x1, y1, x2, y2;
  };
  // (0.9, 0.9) lies outside the unit disk (r² = 1.62), so it checks the rim case.
  const Case cases[] = {{0, 0, 0.6f, 0}, {0, 0, 0, -0.3f}, {0.2f, 0.1f, -0.4f, 0.5f}, {0.9f, 0.9f, -0.9f, 0.2f}};
  for (const Case& c : cases) {
    RMmatrix m;
    rmauxArcBall(&c.x1, &c.y1, &c.x2, &c.y2, &m);
    expect_rotation(m);
    // Inside the disk a point is lifted onto the unit sphere: (0.6, 0) becomes (0.6, 0, 0.8).
    // Outside, it is pulled onto the rim at z = 0.
    auto on_ball = [](float x, float y) {
      const double r2 = double(x) * x + double(y) * y;
      if (r2 <= 1) return RMvertex3D{x, y, float(std::sqrt(1 - r2))};
      const double r = std::sqrt(r2);
      return RMvertex3D{float(x / r), float(y / r), 0.0f};
    };
    const RMvertex3D a = on_ball(c.x1, c.y1), b = on_ball(c.x2, c.y2);
    RMvertex3D turned;
    rmPointMatrixTransform(&a, &m, &turned);
    expect_vertex(turned, b.x, b.y, b.z, 1e-5f);
  }
}

TEST(Scene_arithmetic, arc_ball_from_the_centre_to_the_right_is_a_turn_about_y) {
  // From (0, 0, 1) to (0.6, 0, 0.8): sin 0.6, cos 0.8 about +y; row vectors: x' = x c + z s.
  const float x1 = 0, y1 = 0, x2 = 0.6f, y2 = 0;
  RMmatrix m;
  rmauxArcBall(&x1, &y1, &x2, &y2, &m);
  EXPECT_NEAR(m.m[0][0], 0.8f, 1e-6f);
  // Since m[2][0] = 0.6, z feeds x'. The opposite sign sits at m[0][2].
  EXPECT_NEAR(m.m[2][0], 0.6f, 1e-6f);
  EXPECT_NEAR(m.m[0][2], -0.6f, 1e-6f);
  EXPECT_NEAR(m.m[1][1], 1.0f, 1e-6f);
  EXPECT_NEAR(m.m[2][2], 0.8f, 1e-6f);
}

TEST(Scene_arithmetic, arc_ball_without_a_move_is_the_identity) {
  const float x = 0.3f, y = -0.2f;
  RMmatrix m;
  // The 7 shows that the call overwrites every entry rather than leaving old contents.
  rmMatrixSetValue(&m, 0, 0, 7);
  rmauxArcBall(&x, &y, &x, &y, &m);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_EQ(m.m[i][j], i == j ? 1.0f : 0.0f);
}

}  // namespace
