<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" tiledversion="1.8.2" name="collection" tilewidth="20" tileheight="28" tilecount="2" columns="0">
 <grid orientation="orthogonal" width="1" height="1"/>
 <tile id="0" type="prop">
  <image width="20" height="18" source="../pictures/crate.png"/>
 </tile>
 <tile id="1">
  <image width="12" height="28" source="../pictures/lamp.png"/>
 </tile>
</tileset>
