namespace lunvex::sim {}
