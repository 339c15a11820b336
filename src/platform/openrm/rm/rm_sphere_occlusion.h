#ifndef KM_PLATFORM_RM_SPHERE_OCCLUSION_H
#define KM_PLATFORM_RM_SPHERE_OCCLUSION_H
// Which spheres can show, found on the processor before any is drawn. Taken nearest first, a
// sphere is left out when at every pixel it could touch a sphere kept before it lies in front;
// each sphere kept marks the pixels it surely covers with a depth it surely lies before there.
// A ray-cast sphere's depth pass writes its depth from the shader, so the rasteriser can reject
// none of its pixels before shading them: without this, every sphere behind one another was
// shaded (some 25 deep through a protein in CPK).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct RMmatrix;
class Rm_band_workers;

class Rm_sphere_occlusion {
 public:
  Rm_sphere_occlusion();
  ~Rm_sphere_occlusion();
  Rm_sphere_occlusion(const Rm_sphere_occlusion&) = delete;
  Rm_sphere_occlusion& operator=(const Rm_sphere_occlusion&) = delete;
  // Starts a frame in a viewport of width x height pixels under a projection (points as rows,
  // p' = p m) and a depth range; every comparison in window depth allows slack more (some steps
  // of the depth buffer). False where the projection is not a perspective this follows: nothing
  // may then be left out.
  bool begin(int width, int height, const RMmatrix& projection, double range_near, double range_far, float slack);
  bool started() const { return started_; }
  void end() { started_ = false; }
  // Appends to kept the numbers of the spheres (eye-space centre and radius, four floats each)
  // that may show, nearest first, and marks what those cover for the spheres of later calls.
  void cull(const float* spheres, std::size_t count, std::vector<std::uint32_t>& kept);
  // A sphere as the test reads it, and the pixels the test reads and marks (see the source).
  struct Prepared;
  struct Grid;

 private:
  // Fills a sphere's test terms and its rows (lowest, highest; none: 0, -1).
  void prepare(const float* sphere, std::uint32_t number, Prepared& out, std::int32_t* rows) const;
  bool started_ = false;
  int width_ = 0, height_ = 0, stride_ = 0;
  // Window x = (scale_x t - offset_x + 1) width / 2 for t = x / -z; y alike; window depth
  // depth_middle + depth_half (z depth_z + depth_w) / -z.
  double scale_x_ = 1, offset_x_ = 0, scale_y_ = 1, offset_y_ = 0, depth_z_ = 0, depth_w_ = 0;
  double depth_middle_ = 0.5, depth_half_ = 0.5;
  float slack_ = 0;
  std::vector<float> column_t_, row_t_;  // x / -z and y / -z of the pixel centres' rays
  double pixel_t_ = 0;  // the widest step of those from a pixel to the next
  // Window depth changes by depth_scale / distance^2 a unit of distance along -z.
  double depth_scale_ = 1;
  // The nearest distance along -z kept at each pixel, as the bits of a non-negative float (they
  // order as integers do), row by row.
  std::vector<std::int32_t> depth_, tile_far_;  // and the farthest of each tile of them
  std::vector<std::uint32_t> order_, bucket_;
  std::vector<Prepared> prepared_;
  std::vector<std::int32_t> rows_;
  std::vector<std::vector<std::uint32_t>> seen_;  // by band, the places in order of the spheres it saw
  std::vector<unsigned char> shown_;
  std::unique_ptr<Rm_band_workers> workers_;
};

#endif
