<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" tiledversion="1.8.2" name="ground" tilewidth="16" tileheight="16" spacing="1" margin="2" tilecount="16" columns="4">
 <image source="../pictures/ground.png" width="71" height="71"/>
</tileset>
